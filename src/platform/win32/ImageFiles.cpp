// Image files through WIC, one frame of 32-bit BGRA in the container asked for (24-bit BGR
// where the encoder takes no alpha). COM is initialised for the call and uninitialised only
// when this call was the one to do so. The GUIDs are written out here so the DLL needs no
// import library beyond ole32.
#include "platform/Platform.h"
#include "platform/win32/Win32.h"

#include <objbase.h>
#include <wincodec.h>

#include <vector>

namespace {

constexpr GUID kImagingFactory2 = {
    0x317d06e8, 0x5f24, 0x433d, {0xbd, 0xf7, 0x79, 0xce, 0x68, 0xd8, 0xab, 0xc2}};
constexpr IID kImagingFactoryInterface = {
    0xec5ec8a9, 0xc395, 0x4314, {0x9c, 0x77, 0x54, 0xd7, 0xa9, 0x35, 0xff, 0x70}};
constexpr GUID kContainerPng = {
    0x1b7cfaf4, 0x713f, 0x473c, {0xbb, 0xcd, 0x61, 0x37, 0x42, 0x5f, 0xae, 0xaf}};
constexpr GUID kContainerBmp = {
    0x0af1d87e, 0xfcfe, 0x4188, {0xbd, 0xeb, 0xa7, 0x90, 0x64, 0x71, 0xcb, 0xe3}};
constexpr GUID kContainerJpeg = {
    0x19e4a5aa, 0x5662, 0x4fc5, {0xa0, 0xc0, 0x17, 0x58, 0x02, 0x8e, 0x10, 0x57}};
constexpr GUID kContainerTiff = {
    0x163bcc30, 0xe2e9, 0x4f0b, {0x96, 0x1d, 0xa3, 0xe9, 0xfd, 0xb7, 0x88, 0xa3}};
constexpr GUID kPixelFormat32bppBgra = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0f}};
constexpr GUID kPixelFormat32bppBgr = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0e}};
constexpr GUID kPixelFormat24bppBgr = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0c}};

const GUID& ContainerOf(Platform::ImageContainer container) {
    switch (container) {
        case Platform::ImageContainer::Bmp:
            return kContainerBmp;
        case Platform::ImageContainer::Jpeg:
            return kContainerJpeg;
        case Platform::ImageContainer::Tiff:
            return kContainerTiff;
        default:
            return kContainerPng;
    }
}

template <typename Interface>
void ReleaseOf(Interface*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

// The pixels in the format the encoder settled on: 32-bit BGRA as asked (or 32-bit BGR, the
// same bytes with the alpha ignored), or 24-bit BGR, which is all a JPEG encoder takes; any
// other format is refused rather than fed bytes of the wrong shape.
bool WritePixels(IWICBitmapFrameEncode* frame, const WICPixelFormatGUID& format, uint32_t width,
                 uint32_t height, const uint8_t* bgra) {
    if (IsEqualGUID(format, kPixelFormat32bppBgra) || IsEqualGUID(format, kPixelFormat32bppBgr)) {
        return SUCCEEDED(frame->WritePixels(height, width * 4, width * 4 * height,
                                            const_cast<BYTE*>(bgra)));
    }
    if (!IsEqualGUID(format, kPixelFormat24bppBgr)) return false;
    const uint32_t stride = (width * 3 + 3) & ~3u;
    std::vector<BYTE> bgr(static_cast<size_t>(stride) * height);
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* from = bgra + static_cast<size_t>(row) * width * 4;
        BYTE* to = bgr.data() + static_cast<size_t>(row) * stride;
        for (uint32_t x = 0; x < width; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return SUCCEEDED(frame->WritePixels(height, stride, static_cast<UINT>(bgr.size()), bgr.data()));
}

bool Encode(const std::u16string& path, Platform::ImageContainer container, uint32_t width,
            uint32_t height, const uint8_t* bgra) {
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    bool ok = SUCCEEDED(CoCreateInstance(kImagingFactory2, nullptr, CLSCTX_INPROC_SERVER,
                                         kImagingFactoryInterface,
                                         reinterpret_cast<void**>(&factory))) &&
              SUCCEEDED(factory->CreateStream(&stream)) &&
              SUCCEEDED(stream->InitializeFromFilename(Platform::Win32::Wide(path),
                                                       GENERIC_WRITE)) &&
              SUCCEEDED(factory->CreateEncoder(ContainerOf(container), nullptr, &encoder)) &&
              SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
              SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
              SUCCEEDED(frame->Initialize(nullptr)) &&
              SUCCEEDED(frame->SetSize(width, height));
    if (ok) {
        WICPixelFormatGUID format = kPixelFormat32bppBgra;
        ok = SUCCEEDED(frame->SetPixelFormat(&format)) && WritePixels(frame, format, width,
                                                                      height, bgra) &&
             SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    }
    ReleaseOf(frame);
    ReleaseOf(encoder);
    ReleaseOf(stream);
    ReleaseOf(factory);
    return ok;
}

}  // namespace

namespace Platform {

bool WriteImageFile(const std::u16string& path, ImageContainer container, uint32_t width,
                    uint32_t height, const uint8_t* bgra) {
    if (bgra == nullptr || width == 0 || height == 0 || width > 0x3FFFFFFF / height) {
        return false;
    }
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool ok = Encode(path, container, width, height, bgra);
    if (com == S_OK || com == S_FALSE) CoUninitialize();
    return ok;
}

}  // namespace Platform
