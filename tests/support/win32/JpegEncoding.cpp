// EncodeJpeg (PictureTestSupport.h) on Windows, through the Windows Imaging Component's JPEG
// encoder: the Windows build reads JPEG files through the same component and has no libjpeg.
// The quality and the full-chroma choice are asked of the encoder; an encoder that does not know
// an option (Wine's knows fewer than Windows's) keeps its own default for it.
#include <windows.h>
#include <wincodec.h>

#include <stdexcept>
#include <string>

#include "support/PictureTestSupport.h"

namespace tavrel::test {
namespace {

template <class T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
};

void Check(HRESULT result, const char* what) {
  if (FAILED(result)) {
    char code[16];
    wsprintfA(code, "0x%08lX", static_cast<unsigned long>(result));
    throw std::runtime_error(std::string("cannot encode the test JPEG: ") + what + " failed with " + code);
  }
}

void WriteOption(IPropertyBag2* options, const wchar_t* name, const VARIANT& value) {
  PROPBAG2 option{};
  option.pstrName = const_cast<LPOLESTR>(name);
  VARIANT copy = value;
  options->Write(1, &option, &copy);  // an option the encoder lacks is left at its default
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const Bitmap& picture, int quality, bool fullChroma) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) Check(com, "CoInitializeEx");
  Com<IWICImagingFactory> factory;
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                         reinterpret_cast<void**>(&factory.p)),
        "CoCreateInstance");
  Com<IStream> stream;
  Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream.p), "CreateStreamOnHGlobal");
  Com<IWICBitmapEncoder> encoder;
  Check(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder.p), "CreateEncoder");
  Check(encoder->Initialize(stream.p, WICBitmapEncoderNoCache), "IWICBitmapEncoder::Initialize");
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> options;
  Check(encoder->CreateNewFrame(&frame.p, &options.p), "CreateNewFrame");
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_R4;
  value.fltVal = static_cast<float>(quality) / 100.0f;
  WriteOption(options.p, L"ImageQuality", value);
  if (fullChroma) {
    value.vt = VT_UI1;
    value.bVal = WICJpegYCrCbSubsampling444;
    WriteOption(options.p, L"JpegYCrCbSubsampling", value);
  }
  Check(frame->Initialize(options.p), "IWICBitmapFrameEncode::Initialize");
  Check(frame->SetSize(static_cast<UINT>(picture.width()), static_cast<UINT>(picture.height())), "SetSize");
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  Check(frame->SetPixelFormat(&format), "SetPixelFormat");
  if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) Check(E_NOTIMPL, "24-bit BGR pixels");
  const UINT stride = static_cast<UINT>(picture.stride());
  Check(frame->WritePixels(static_cast<UINT>(picture.height()), stride, stride * static_cast<UINT>(picture.height()),
                           const_cast<BYTE*>(picture.data())),
        "WritePixels");
  Check(frame->Commit(), "the frame's Commit");
  Check(encoder->Commit(), "the encoder's Commit");

  HGLOBAL memory = nullptr;
  Check(GetHGlobalFromStream(stream.p, &memory), "GetHGlobalFromStream");
  STATSTG info{};
  Check(stream->Stat(&info, STATFLAG_NONAME), "IStream::Stat");
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
  if (bytes == nullptr) Check(E_OUTOFMEMORY, "GlobalLock");
  std::vector<std::uint8_t> file(bytes, bytes + info.cbSize.QuadPart);
  GlobalUnlock(memory);
  return file;
}

}  // namespace tavrel::test
