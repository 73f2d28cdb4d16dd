#include "engine/Backends/Sdl/OffscreenRenderer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/Backends/Sdl/SdlHandles.h"
#include "engine/Backends/Sdl/SdlImageDecoder.h"
#include "engine/Backends/Sdl/SdlRenderer.h"

namespace Engine {

// The software renderer draws into the surface's memory, so the surface must outlive it. It does,
// since members are destroyed after the destructor's body has run.
struct OffscreenRenderer::Impl {
    SdlDetail::SurfacePtr surface;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> drawer;

    ~Impl() {
        drawer.reset();  // its textures go before their renderer
        if (renderer) SDL_DestroyRenderer(renderer);
    }
};

OffscreenRenderer::OffscreenRenderer(int w, int h, AssetSource assets, FontFiles fonts)
    : impl(std::make_unique<Impl>()), width(w), height(h) {
    if (w <= 0 || h <= 0) {
        error = "the picture needs a positive size";
        return;
    }
    impl->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!impl->surface) {
        error = std::string("cannot make a picture: ") + SDL_GetError();
        return;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface.get());
    if (!impl->renderer) {
        error = std::string("cannot make a software renderer: ") + SDL_GetError();
        return;
    }
    // The drawer is made last, so its presence shows that every earlier step succeeded; Valid
    // relies on this.
    impl->drawer = std::make_unique<SdlRenderer>(impl->renderer, std::move(assets), std::move(fonts));
    impl->drawer->DrawsInto(impl->surface.get());
}

OffscreenRenderer::~OffscreenRenderer() = default;

bool OffscreenRenderer::Valid() const {
    return impl->drawer != nullptr;
}

void OffscreenRenderer::Render(World& world) {
    if (!Valid()) return;
    impl->drawer->Draw(world);
    // The renderer queues its commands; this runs them into the picture.
    SDL_RenderFlush(impl->renderer);
}

// Returns the colour as RGBA with red in the top byte, or 0 outside the picture. The stored ARGB
// value 0x80112233 becomes 0x11223380.
uint32_t OffscreenRenderer::Pixel(int x, int y) const {
    const SDL_Surface* s = impl->surface.get();
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    // Pitch is the row length in bytes and may include padding, so the row is found with a byte
    // pointer before indexing by pixel.
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
    return (argb << 8) | (argb >> 24);
}

namespace {

// A growing in-memory destination for SDL_image, so that the file itself is written here, where every
// error of the write can be seen (SDL's file stream does not report a failed flush at close).
struct MemoryStream {
    std::string Bytes;
    std::size_t At = 0;
};

MemoryStream& StreamOf(SDL_RWops* rw) {
    return *static_cast<MemoryStream*>(rw->hidden.unknown.data1);
}

Sint64 StreamSize(SDL_RWops* rw) {
    return static_cast<Sint64>(StreamOf(rw).Bytes.size());
}

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryStream& s = StreamOf(rw);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.At)
                                                : static_cast<Sint64>(s.Bytes.size());
    const Sint64 to = base + offset;
    if (to < 0) return SDL_SetError("seek before the start");
    s.At = static_cast<std::size_t>(to);
    return to;
}

size_t StreamRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t StreamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    MemoryStream& s = StreamOf(rw);
    const std::size_t bytes = size * count;
    // Grows only for the part that passes the end: with 8 bytes stored and the position at 6,
    // writing 4 gives 10. Bytes already there are overwritten, and a gap left by a seek is filled
    // with zeros.
    if (s.At + bytes > s.Bytes.size()) s.Bytes.resize(s.At + bytes);
    std::memcpy(s.Bytes.data() + s.At, data, bytes);
    s.At += bytes;
    // The result is in items of the given size, not in bytes.
    return count;
}

int StreamClose(SDL_RWops* rw) {
    // Frees only the SDL handle. The buffer belongs to SavePng and is read after this close.
    SDL_FreeRW(rw);
    return 0;
}

// Writes bytes to file and reports any failure, including the final flush and close. A regular file that
// could not be written whole is removed, so that no empty or cut picture is left behind.
bool WriteFile(const std::string& file, const std::string& bytes, std::string& message) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        message = "cannot write '" + file + "': " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Sync and removal apply to regular files only: a pipe or device may not support fsync, and
    // its name must not be deleted after a failed write.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        // A write may accept only part of the data, so the loop goes on from what was done. An
        // interrupted call leaves done unchanged and is tried again.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    // A full disk may only show when the data is forced out.
    if (error == 0 && regular && ::fsync(fd) != 0) error = errno;
    // The descriptor is closed even after an error, but the first error is the one reported.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return true;
    if (regular) ::unlink(file.c_str());
    message = "cannot write '" + file + "': " + std::strerror(error);
    return false;
}

}  // namespace

bool OffscreenRenderer::SavePng(const std::string& file, std::string& message) const {
    if (!impl->surface) {
        message = error;
        return false;
    }
    MemoryStream stream;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        message = std::string("cannot encode the picture: ") + SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    rw->close = StreamClose;
    rw->hidden.unknown.data1 = &stream;
    {
        // A download may be decoding a picture meanwhile.
        std::lock_guard turn(SdlImageDecoder::LibraryTurn());
        if (IMG_SavePNG_RW(impl->surface.get(), rw, /*freedst=*/1) != 0) {
            message = std::string("cannot encode the picture: ") + IMG_GetError();
            return false;
        }
    }
    if (stream.Bytes.empty()) {
        message = "cannot encode the picture: no bytes came out";
        return false;
    }
    return WriteFile(file, stream.Bytes, message);
}

SdlRenderer& OffscreenRenderer::Drawer() {
    return *impl->drawer;
}

}  // namespace Engine
