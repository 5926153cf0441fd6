// Finding the frames of an MP3 stream: the header tables, ID3v2 tags, the encoder's Info frame
// and its delay and padding, and junk or damage between frames.
#include "Mp3Frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace tavrel::mpegdll {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes Fixture(const std::string& name) {
  std::ifstream in(std::string(TAVREL_FIXTURES) + "/music/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Mp3Frames, HeadersAreReadThroughTheTables) {
  struct Case {
    unsigned char bytes[4];
    int version, layer, bitrate, rate, channels, samples;
    std::size_t frameBytes;
  };
  const Case cases[] = {
      {{0xFF, 0xFB, 0x90, 0x00}, 1, 3, 128, 44100, 2, 1152, 417},  // the common one
      {{0xFF, 0xFB, 0x92, 0xC0}, 1, 3, 128, 44100, 1, 1152, 418},  // padded, mono
      {{0xFF, 0xFA, 0xE4, 0x00}, 1, 3, 320, 48000, 2, 1152, 960},  // with a checksum
      {{0xFF, 0xF3, 0x80, 0xC0}, 2, 3, 64, 22050, 1, 576, 208},
      {{0xFF, 0xE3, 0x18, 0x00}, 25, 3, 8, 8000, 2, 576, 72},
      {{0xFF, 0xFD, 0xA4, 0x00}, 1, 2, 192, 48000, 2, 1152, 576},
      {{0xFF, 0xFF, 0x18, 0x00}, 1, 1, 32, 32000, 2, 384, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " layer " + std::to_string(c.layer));
    std::optional<Mp3FrameHeader> h = ReadFrameHeader(c.bytes);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->version, c.version);
    EXPECT_EQ(h->layer, c.layer);
    EXPECT_EQ(h->bitrateKbps, c.bitrate);
    EXPECT_EQ(h->sampleRate, c.rate);
    EXPECT_EQ(h->channels, c.channels);
    EXPECT_EQ(h->samplesPerFrame, c.samples);
    EXPECT_EQ(h->frameBytes, c.frameBytes);
  }
}

TEST(Mp3Frames, BytesThatAreNoHeaderAreRefused) {
  const unsigned char cases[][4] = {
      {0xFF, 0x1B, 0x90, 0x00},  // sync broken
      {0xFF, 0xEB, 0x90, 0x00},  // reserved version
      {0xFF, 0xF9, 0x90, 0x00},  // reserved layer
      {0xFF, 0xFB, 0x00, 0x00},  // free format: no length
      {0xFF, 0xFB, 0xF0, 0x00},  // bit rate index 15
      {0xFF, 0xFB, 0x9C, 0x00},  // reserved sample rate
      {'I', 'D', '3', 0x04},
  };
  for (const auto& bytes : cases) EXPECT_FALSE(ReadFrameHeader(bytes)) << std::hex << int(bytes[1]) << int(bytes[2]);
}

TEST(Mp3Frames, Id3v2TagLengthIsSynchsafeAndCountsTheFooter) {
  Bytes tag = {'I', 'D', '3', 4, 0, 0, 0, 0, 0x02, 0x01};  // body of 2 * 128 + 1 bytes
  tag.resize(10 + 257 + 10);
  EXPECT_EQ(Id3v2TagBytes(tag.data(), tag.size()), 267u);
  tag[5] = 0x10;  // a footer follows the body
  EXPECT_EQ(Id3v2TagBytes(tag.data(), tag.size()), 277u);
  EXPECT_EQ(Id3v2TagBytes(tag.data(), 276), 0u) << "a tag longer than the data";
  tag[8] = 0x82;  // not synchsafe
  EXPECT_EQ(Id3v2TagBytes(tag.data(), tag.size()), 0u);
  EXPECT_EQ(Id3v2TagBytes(tag.data(), 9), 0u);
}

// The encoder's Info frame is no music; its LAME tag gives the delay and padding that cut the
// decoded samples back to the 0.2 s that were encoded.
TEST(Mp3Frames, EncoderTrimGivesTheEncodedLength) {
  struct Case {
    const char* name;
    std::int64_t samples;
    int samplesPerFrame;
  };
  for (Case c : {Case{"tone-44100-stereo-0.2s.mp3", 8820, 1152}, Case{"tone-22050-mono-0.2s.mp3", 4410, 576}}) {
    SCOPED_TRACE(c.name);
    const Bytes mp3 = Fixture(c.name);
    ASSERT_FALSE(mp3.empty());
    std::optional<Mp3Stream> stream = IndexMp3(mp3.data(), mp3.size());
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->lengthSamples, c.samples);
    EXPECT_EQ(stream->first.samplesPerFrame, c.samplesPerFrame);
    EXPECT_EQ(stream->skipSamples, 576 + DecoderDelaySamples);  // lame's delay
    EXPECT_LE(stream->skipSamples + stream->lengthSamples,
              static_cast<std::int64_t>(stream->offsets.size()) * c.samplesPerFrame);
    EXPECT_NE(stream->offsets.front(), 0u) << "the Info frame is not counted as music";
  }
}

// At 32 kbit/s the encoder's Info frame does not fit in a frame, and lame leaves it out: without
// it every decoded sample counts.
TEST(Mp3Frames, WithoutAnInfoFrameEveryDecodedSampleCounts) {
  const Bytes mp3 = Fixture("tone-22050-mono-no-info.mp3");
  std::optional<Mp3Stream> stream = IndexMp3(mp3.data(), mp3.size());
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->offsets.front(), 0u);
  EXPECT_EQ(stream->skipSamples, 0);
  EXPECT_EQ(stream->lengthSamples, static_cast<std::int64_t>(stream->offsets.size()) * 576);
  EXPECT_EQ(std::accumulate(stream->sizes.begin(), stream->sizes.end(), std::size_t{0}), mp3.size())
      << "every byte belongs to a frame found";
}

TEST(Mp3Frames, TagsJunkAndDamageBetweenFramesArePassedOver) {
  const Bytes clean = Fixture("tone-44100-stereo-0.2s.mp3");
  const std::optional<Mp3Stream> reference = IndexMp3(clean.data(), clean.size());
  ASSERT_TRUE(reference);
  const std::size_t frames = reference->offsets.size();

  Bytes tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
  tagged.resize(30, 0xFF);  // a tag body of 0xFF bytes: no frame may be found inside it
  const std::size_t tagBytes = tagged.size();
  tagged.insert(tagged.end(), clean.begin(), clean.end());
  const std::string v1 = "TAG" + std::string(125, 'x');
  tagged.insert(tagged.end(), v1.begin(), v1.end());
  std::optional<Mp3Stream> stream = IndexMp3(tagged.data(), tagged.size());
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->offsets.size(), frames);
  EXPECT_EQ(stream->offsets.front(), reference->offsets.front() + tagBytes);
  EXPECT_EQ(stream->lengthSamples, reference->lengthSamples);

  // Junk between the second and third audio frame: the frames around it stay.
  Bytes junk(clean.begin(), clean.begin() + static_cast<long>(reference->offsets[2]));
  junk.insert(junk.end(), 300, 0x55);
  junk.insert(junk.end(), clean.begin() + static_cast<long>(reference->offsets[2]), clean.end());
  stream = IndexMp3(junk.data(), junk.size());
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->offsets.size(), frames);
  EXPECT_EQ(stream->offsets[2], reference->offsets[2] + 300);

  // A stream cut in the middle of a frame keeps the whole frames before the cut.
  const std::size_t cut = reference->offsets[3] + 10;
  stream = IndexMp3(clean.data(), cut);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->offsets.size(), 3u);
}

// A stream made here of `frames` silent layer III frames with `header`, after an Info frame with
// a LAME tag (delay and padding) when `info`: where the tag stands depends on the version, the
// channels and the checksum.
Bytes MadeStream(const unsigned char (&header)[4], int frames, bool info, int delay, int padding) {
  const std::optional<Mp3FrameHeader> h = ReadFrameHeader(header);
  EXPECT_TRUE(h);
  Bytes stream;
  for (int i = 0; i < frames + (info ? 1 : 0); ++i) {
    Bytes frame(h->frameBytes, 0);
    std::copy(std::begin(header), std::end(header), frame.begin());
    if (info && i == 0) {
      const std::size_t side = h->version == 1 ? (h->channels == 1 ? 17 : 32) : (h->channels == 1 ? 9 : 17);
      const std::size_t at = 4 + (h->crc ? 2 : 0) + side;
      std::copy_n("Info", 4, frame.begin() + static_cast<long>(at));
      frame[at + 7] = 0;  // no optional fields: the LAME tag follows the flags
      std::copy_n("LAME3.100", 9, frame.begin() + static_cast<long>(at + 8));
      unsigned char* trim = frame.data() + at + 8 + 21;
      trim[0] = static_cast<unsigned char>(delay >> 4);
      trim[1] = static_cast<unsigned char>((delay & 0x0F) << 4 | padding >> 8);
      trim[2] = static_cast<unsigned char>(padding & 0xFF);
    }
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return stream;
}

TEST(Mp3Frames, TheInfoFrameIsFoundInEveryVersionChannelCountAndChecksum) {
  struct Case {
    const char* what;
    unsigned char header[4];
  };
  const Case cases[] = {
      {"MPEG-1 stereo", {0xFF, 0xFB, 0x90, 0x00}},
      {"MPEG-1 mono", {0xFF, 0xFB, 0x90, 0xC0}},
      {"MPEG-1 stereo with a checksum", {0xFF, 0xFA, 0x90, 0x00}},
      {"MPEG-1 mono with a checksum", {0xFF, 0xFA, 0x90, 0xC0}},
      {"MPEG-2 stereo", {0xFF, 0xF3, 0x80, 0x00}},
      {"MPEG-2 mono", {0xFF, 0xF3, 0x80, 0xC0}},
      {"MPEG-2 stereo with a checksum", {0xFF, 0xF2, 0x80, 0x00}},
      {"MPEG-2 mono with a checksum", {0xFF, 0xF2, 0x80, 0xC0}},
  };
  constexpr int kFrames = 12, kDelay = 576, kPadding = 1000;
  for (const Case& c : cases) {
    for (const bool info : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (info ? " with an Info frame" : " without"));
      const Bytes mp3 = MadeStream(c.header, kFrames, info, kDelay, kPadding);
      const std::optional<Mp3FrameHeader> h = ReadFrameHeader(c.header);
      const std::optional<Mp3Stream> stream = IndexMp3(mp3.data(), mp3.size());
      ASSERT_TRUE(stream);
      EXPECT_EQ(stream->offsets.size(), static_cast<std::size_t>(kFrames));
      EXPECT_EQ(stream->offsets.front(), info ? h->frameBytes : 0u);
      EXPECT_EQ(IsInfoFrame(mp3.data(), *h), info);
      const std::int64_t decoded = std::int64_t(kFrames) * h->samplesPerFrame;
      EXPECT_EQ(stream->skipSamples, info ? kDelay + DecoderDelaySamples : 0);
      EXPECT_EQ(stream->lengthSamples, info ? decoded - kDelay - kPadding : decoded);
    }
  }
  // Layer II has no Info frame: "Info" where layer III would hold it is music.
  const unsigned char layerTwo[4] = {0xFF, 0xFD, 0xA4, 0x00};
  const Bytes two = MadeStream(layerTwo, kFrames, true, kDelay, kPadding);
  const std::optional<Mp3Stream> music = IndexMp3(two.data(), two.size());
  ASSERT_TRUE(music);
  EXPECT_EQ(music->offsets.size(), static_cast<std::size_t>(kFrames + 1));
  EXPECT_EQ(music->skipSamples, 0);
  // A trim longer than the stream is not believed: every decoded sample counts.
  const unsigned char mono[4] = {0xFF, 0xF3, 0x80, 0xC0};
  const Bytes shortStream = MadeStream(mono, 2, true, 4095, 4095);
  const std::optional<Mp3Stream> all = IndexMp3(shortStream.data(), shortStream.size());
  ASSERT_TRUE(all);
  EXPECT_EQ(all->skipSamples, 0);
  EXPECT_EQ(all->lengthSamples, 2 * 576);
}

TEST(Mp3Frames, DataWithoutFramesHasNoStream) {
  const std::string text = "This is a text file, not a song.\n";
  Bytes prose;
  for (int i = 0; i < 100; ++i) prose.insert(prose.end(), text.begin(), text.end());
  EXPECT_FALSE(IndexMp3(prose.data(), prose.size()));
  EXPECT_FALSE(IndexMp3(prose.data(), 0));
  // A lone header whose frame runs past the end.
  const Bytes header = {0xFF, 0xFB, 0x90, 0x00, 0, 0, 0, 0};
  EXPECT_FALSE(IndexMp3(header.data(), header.size()));
}

}  // namespace
}  // namespace tavrel::mpegdll
