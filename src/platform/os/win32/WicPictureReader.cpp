// The Windows Imaging Component as the system's picture reader (SystemPictureReader.h).
//
// The file's bytes are handed to WIC as a memory stream, the first frame is converted to 32-bit
// BGRA (the one target WIC reaches from every source format, 8-bit indexed GIF frames included;
// Wine's converter refuses indexed to 24-bit BGR) and copied out in bands of rows. The whole frame
// is decoded: a reduced decode (IWICBitmapSourceTransform) is not offered by every system's JPEG
// reader, so this path serves them all.
#include <windows.h>
#include <wincodec.h>

#include <string>
#include <vector>

#include "platform/graphics/SystemPictureReader.h"
#include "platform/os/win32/WideText.h"

namespace tavrel {
namespace {

// Rows copied per CopyPixels call: few calls, and a band of a wide picture stays small.
constexpr std::int32_t kBandRows = 64;

template <class T>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (p_) p_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

void Check(HRESULT result, const char* what) {
  if (FAILED(result)) {
    throw SystemPictureError(std::string(what) + ": " + win32::ErrorText(static_cast<unsigned long>(result)));
  }
}

// COM for this thread, once; a thread already in another apartment keeps it.
void EnsureCom() {
  thread_local const bool ready = [] {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE;
  }();
  if (!ready) throw SystemPictureError("COM cannot start on this thread");
}

// An unsigned number from a metadata query ("/logscrdesc/Width"); `fallback` when absent.
std::int32_t MetadataNumber(IWICMetadataQueryReader* reader, const wchar_t* name, std::int32_t fallback) {
  if (!reader) return fallback;
  PROPVARIANT value;
  PropVariantInit(&value);
  std::int32_t number = fallback;
  if (SUCCEEDED(reader->GetMetadataByName(name, &value))) {
    if (value.vt == VT_UI2)
      number = value.uiVal;
    else if (value.vt == VT_UI1)
      number = value.bVal;
    else if (value.vt == VT_UI4)
      number = static_cast<std::int32_t>(value.ulVal);
  }
  PropVariantClear(&value);
  return number;
}

}  // namespace

void ReadSystemPicture(std::span<const std::uint8_t> bytes,
                       const std::function<void(const SystemPictureLayout& layout)>& accept,
                       const std::function<void(std::int32_t y, const std::uint8_t* bgra)>& row) {
  if (bytes.empty()) throw SystemPictureError("the picture file is empty");
  if (bytes.size() > 0xFFFFFFFFu) throw SystemPictureError("the picture file is too large for the system's reader");
  EnsureCom();
  Com<IWICImagingFactory> factory;
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                         reinterpret_cast<void**>(factory.Out())),
        "the Windows Imaging Component is not available");
  Com<IWICStream> stream;
  Check(factory->CreateStream(stream.Out()), "no picture stream");
  Check(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())),
        "no picture stream");
  Com<IWICBitmapDecoder> decoder;
  Check(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Out()),
        "not a picture the system can read");
  Com<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, frame.Out()), "the picture has no readable frame");
  UINT width = 0, height = 0;
  Check(frame->GetSize(&width, &height), "the picture's size cannot be read");
  if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) throw SystemPictureError("the picture's size is absurd");

  SystemPictureLayout layout;
  layout.Width = static_cast<std::int32_t>(width);
  layout.Height = static_cast<std::int32_t>(height);
  layout.ScreenWidth = layout.Width;
  layout.ScreenHeight = layout.Height;
  GUID container{};
  if (SUCCEEDED(decoder->GetContainerFormat(&container)) && IsEqualGUID(container, GUID_ContainerFormatGif)) {
    Com<IWICMetadataQueryReader> screen, image;
    decoder->GetMetadataQueryReader(screen.Out());
    frame->GetMetadataQueryReader(image.Out());
    layout.Left = MetadataNumber(image.Get(), L"/imgdesc/Left", 0);
    layout.Top = MetadataNumber(image.Get(), L"/imgdesc/Top", 0);
    layout.ScreenWidth = MetadataNumber(screen.Get(), L"/logscrdesc/Width", layout.Width);
    layout.ScreenHeight = MetadataNumber(screen.Get(), L"/logscrdesc/Height", layout.Height);
  }
  accept(layout);

  Com<IWICFormatConverter> converter;
  Check(factory->CreateFormatConverter(converter.Out()), "no pixel converter");
  Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                              WICBitmapPaletteTypeCustom),
        "the picture's pixels cannot be converted");
  const UINT stride = width * 4;
  std::vector<std::uint8_t> band(std::size_t(stride) * kBandRows);
  for (UINT top = 0; top < height; top += kBandRows) {
    const UINT rows = std::min<UINT>(kBandRows, height - top);
    const WICRect area{0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(rows)};
    Check(converter->CopyPixels(&area, stride, stride * rows, band.data()), "the picture's pixels cannot be read");
    for (UINT r = 0; r < rows; ++r) row(static_cast<std::int32_t>(top + r), band.data() + std::size_t(r) * stride);
  }
}

}  // namespace tavrel
