// Opens the light codec and, only for what it leaves, the codec library beside
// the runtime the first time an image is needed, and checks every image's
// header against the limits before decoding.
#include "runtime/image_library.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "ground/service_hooks.h"
#include "host_services.h"
#include "images/codecs/image_codec.h"
#include "images/codecs/light_codec.h"
#include "os/os.h"

namespace host::image {
namespace {

const C4dImageCodec* g_codec = nullptr;
std::once_flag g_loadOnce;

// A load started ahead of need: the library's loading (about a fifth of a
// second, for its many dependencies) runs beside the caller's other work.
// It only maps the library and keeps it mapped; the first use still opens it
// for itself (then at once) and reports any failure on the caller's thread.
class EarlyLoad final {
 public:
  void Start(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_) return;
    started_ = true;
    try {
      thread_ = std::thread([path] { (void)os::OpenLibrary(path, nullptr); });
    } catch (const std::system_error&) {
      // No thread to spare: the library loads when it is first needed.
    }
  }
  void Wait() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable()) thread_.join();
  }
  ~EarlyLoad() { Wait(); }

 private:
  std::mutex mutex_;
  std::thread thread_;
  bool started_ = false;
};
EarlyLoad g_earlyLoad;

// The image libraries sit beside the runtime's own library.
std::string BesideRuntime(const std::string& name) {
  return os::RuntimeFolder() + name;
}

std::string CodecPath() {
  return BesideRuntime(os::SharedLibraryName("c4dimage"));
}

const C4dImageCodec* g_light = nullptr;
std::once_flag g_lightOnce;

// The light codec, opened on the first image; none when it cannot be had
// (the codec library then does all the work).
const C4dImageCodec* Light() {
  std::call_once(g_lightOnce, [] {
    void* library = os::OpenLibrary(BesideRuntime(os::SharedLibraryName("c4dlight")), nullptr);
    auto entry =
        reinterpret_cast<const C4dImageCodec* (*)()>(os::FindSymbol(library, "c4dlight_codec"));
    if (entry) g_light = entry();
  });
  return g_light;
}

// A file the light codec reads by its name: a JPEG, PNG or TIFF suffix.
bool NamedLight(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string suffix = path.substr(dot + 1);
  for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (const char* known : {"jpg", "jpeg", "jpe", "png", "tif", "tiff"})
    if (suffix == known) return true;
  return false;
}

const C4dImageCodec* Codec() {
  std::call_once(g_loadOnce, [] {
    g_earlyLoad.Wait();
    const std::string path = CodecPath();
    std::string why;
    void* library = os::OpenLibrary(path, &why);
    auto entry =
        reinterpret_cast<const C4dImageCodec* (*)()>(os::FindSymbol(library, "c4dimage_codec"));
    if (entry) {
      g_codec = entry();
    } else {
      ConsolePrint(HostString("Host: the image library " + path + " could not be loaded (" +
                              (library ? "no entry" : why) + "); images are not shown."));
    }
  });
  return g_codec;
}

// A regular file that can be read: a folder or a pipe (whose opening would
// wait for a writer) is no image.
bool FileThere(const std::string& path) {
  return os::TypeOf(path) == os::EntryType::File && os::CanRead(path);
}

bool SizeAccepted(const std::string& path, const Header& h, const Limits& limits) {
  if (WithinLimits(h.width, h.height, limits)) return true;
  ConsolePrint(HostString("Host: the image " + path + " " +
                          BeyondLimits(h.width, h.height, limits) + "; it is not read."));
  return false;
}

Result FromCodec(int32_t code) {
  return code == kC4dImageOk ? Result::Ok : Result::Unreadable;
}

// The smallest file the codec library reads as an image, a one-pixel netpbm
// bitmap ("P1 1 1 0"), has 8 bytes: anything shorter is no image, whatever
// its name, and needs no library to say so.
constexpr int64_t kShortestImage = 8;

// A file's first bytes, enough to tell the image formats apart.
struct FirstBytes {
  unsigned char bytes[16] = {};
  int64_t count = 0;

  bool Starts(const char* magic, int64_t length) const {
    return count >= length && std::memcmp(bytes, magic, static_cast<size_t>(length)) == 0;
  }
  bool Jpeg() const { return Starts("\xFF\xD8\xFF", 3); }
  bool Image() const {
    return Starts("II*\0", 4) || Starts("MM\0*", 4) || Starts("II+\0", 4) ||
           Starts("MM\0+", 4) ||                // TIFF
           Starts("\x89PNG", 4) || Jpeg() ||    // PNG, JPEG
           Starts("\x76\x2F\x31\x01", 4) ||     // OpenEXR
           Starts("#?", 2) || Starts("BM", 2);  // Radiance HDR, BMP
  }
};

// One descriptor serves the look at what the file is and at its first bytes;
// false when no regular file opens there.
bool ReadFirstBytes(const std::string& path, FirstBytes* first) {
  os::ReadFile file;
  if (!os::OpenForReading(path, &file)) return false;
  first->count = std::max<int64_t>(0, os::ReadSome(file, first->bytes, sizeof first->bytes));
  os::Close(&file);
  return true;
}

// Images handed to the codec to decode, for the host's own dump.
std::atomic<int64_t> g_decodes{0};

// Fits the header's size inside the box, keeping proportions; never enlarges.
Header Fit(const Header& h, int32_t maxWidth, int32_t maxHeight) {
  double scale = 1.0;
  if (maxWidth > 0) scale = std::min(scale, static_cast<double>(maxWidth) / h.width);
  if (maxHeight > 0) scale = std::min(scale, static_cast<double>(maxHeight) / h.height);
  Header out = h;
  out.width = std::max(1, static_cast<int32_t>(h.width * scale + 0.5));
  out.height = std::max(1, static_cast<int32_t>(h.height * scale + 0.5));
  return out;
}

}  // namespace

void LoadLibraryEarly() {
  g_earlyLoad.Start(CodecPath());
}

bool HeaderReadsLight(const std::string& path, int64_t size) {
  return size < kShortestImage || (NamedLight(path) && Light() != nullptr);
}

Sniffed SniffImage(const std::string& path) {
  FirstBytes first;
  if (!ReadFirstBytes(path, &first)) {
    // A regular file that cannot be opened (no permission to read it) is a
    // file; a name that leads nowhere (a missing file, a folder that cannot
    // be searched, a link loop) or a pipe is none.
    return os::TypeOf(path) == os::EntryType::File ? Sniffed::Other : Sniffed::NoFile;
  }
  return first.Image() ? Sniffed::Image : Sniffed::Other;
}

bool LooksLikeImage(const std::string& path) {
  return SniffImage(path) == Sniffed::Image;
}

Result ReadHeader(const std::string& path, Header* header) {
  Header h;
  // The light codec first: most headers are answered with one opening of
  // the file (it opens nothing but a regular file, without waiting). A
  // broken file of its formats is unreadable: the codec library reads them
  // with the same libraries.
  const C4dImageCodec* light = Light();
  if (light) {
    const int32_t answer = light->readHeader(path.c_str(), &h.width, &h.height, &h.channels);
    if (answer == kC4dImageOk) {
      *header = h;
      return Result::Ok;
    }
    if (answer != kC4dImageCannotOpen) return Result::Unreadable;
  }
  if (!FileThere(path)) return Result::Missing;
  // Before the codec library loads, the first bytes answer what they can: a
  // file too short for any image.
  FirstBytes first;
  if (!ReadFirstBytes(path, &first) || first.count < kShortestImage) return Result::Unreadable;
  const C4dImageCodec* codec = Codec();
  if (!codec) return Result::Unreadable;
  if (codec->readHeader(path.c_str(), &h.width, &h.height, &h.channels) != kC4dImageOk)
    return Result::Unreadable;
  *header = h;
  return Result::Ok;
}

namespace {

// One operation of the codec table, asked of the light codec first and of
// the codec library when the light codec leaves the file to it.
template <class Call>
int32_t Decode(Call call) {
  ++g_decodes;
  if (const C4dImageCodec* light = Light()) {
    const int32_t answer = call(*light);
    if (answer != kC4dImageCannotOpen) return answer;
  }
  const C4dImageCodec* codec = Codec();
  return codec ? call(*codec) : kC4dImageCannotOpen;
}

// The buffer a picture is decoded into is the host's memory: fault
// injection can refuse it, as it can any allocation of the host's.
template <class T>
bool Room(std::vector<T>* pixels, size_t count) {
  if (host::internal::ShouldFail(host::Resource::Memory)) return false;
  try {
    pixels->assign(count, T{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

Result ReadRgbFloat(const std::string& path, const Limits& limits, Header* header,
                    std::vector<float>* rgb) {
  Header h;
  if (Result r = ReadHeader(path, &h); r != Result::Ok) return r;
  if (!SizeAccepted(path, h, limits)) return Result::TooLarge;
  if (!Room(rgb, static_cast<size_t>(h.width) * h.height * 3)) return Result::NoMemory;
  const Result r = FromCodec(Decode([&](const C4dImageCodec& codec) {
    return codec.readRgbFloat(path.c_str(), h.width, h.height, rgb->data());
  }));
  if (r != Result::Ok) {
    rgb->clear();
    rgb->shrink_to_fit();
    return r;
  }
  *header = h;
  return r;
}

Result ReadRgb8Fitted(const std::string& path, int32_t maxWidth, int32_t maxHeight, Header* header,
                      std::vector<uint8_t>* rgb) {
  Header h;
  if (Result r = ReadHeader(path, &h); r != Result::Ok) return r;
  if (!SizeAccepted(path, h, kButtonLimits)) return Result::TooLarge;
  const Header out = Fit(h, maxWidth, maxHeight);
  if (!Room(rgb, static_cast<size_t>(out.width) * out.height * 3)) return Result::NoMemory;
  const Result r = FromCodec(Decode([&](const C4dImageCodec& codec) {
    return codec.readRgb8Scaled(path.c_str(), h.width, h.height, out.width, out.height,
                                rgb->data());
  }));
  if (r != Result::Ok) {
    rgb->clear();
    return r;
  }
  *header = out;
  return r;
}

Result FittedSize(const std::string& path, int32_t maxWidth, int32_t maxHeight, Header* fitted) {
  Header h;
  if (Result r = ReadHeader(path, &h); r != Result::Ok) return r;
  if (!SizeAccepted(path, h, kButtonLimits)) return Result::TooLarge;
  *fitted = Fit(h, maxWidth, maxHeight);
  return Result::Ok;
}

namespace {
// A name ending in ".png", letter case aside.
bool HasPngSuffix(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string suffix = path.substr(dot + 1);
  for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return suffix == "png";
}

// Writes a picture's bytes whole over `path`, as a person who names a file
// expects: through a symbolic link to the file it leads to, keeping an old
// file's permissions, and never over a file without write permission.
bool ReplacePicture(const std::string& path, const std::string& bytes) {
  const std::string link = os::LinkTarget(path);
  const std::string target = link.empty() ? path : link;
  const bool exists = os::TypeOf(target) != os::EntryType::None;
  if (exists && !os::CanWrite(target)) return false;
  return os::ReplaceFile(target, ".tmp-" + std::to_string(os::ProcessId()), bytes, false,
                         exists ? target : std::string());
}
}  // namespace

bool WriteRgb8(const std::string& path, int32_t width, int32_t height,
               const std::vector<uint8_t>& rgb) {
  // PNG pictures are encoded by the light codec and written here, as a whole
  // that replaces the old file, so a failed write leaves nothing torn behind.
  const C4dImageCodec* light = Light();
  if (light && HasPngSuffix(path)) {
    std::string bytes;
    auto append = [](void* to, const uint8_t* piece, size_t count) {
      static_cast<std::string*>(to)->append(reinterpret_cast<const char*>(piece), count);
    };
    return light->encodePngRgb8(width, height, rgb.data(), append, &bytes) == kC4dImageOk &&
           ReplacePicture(path, bytes);
  }
  const C4dImageCodec* codec = Codec();
  return codec && codec->writeRgb8(path.c_str(), width, height, rgb.data()) == kC4dImageOk;
}

}  // namespace host::image

bool host::ImageLibraryLoaded() {
  return image::g_codec != nullptr;
}

int64_t host::ImagesDecoded() {
  return image::g_decodes.load();
}
