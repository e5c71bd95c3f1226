// Consecutive pages mapped for a test, each left read-write or made read-only, reserved
// (PROT_NONE: reserved but not committed) or released, so that ranges can run from one kind of
// memory into the next. Whatever is still mapped goes when the object does.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

enum class PageKind { ReadWrite, ReadOnly, Reserved, Released };

class MappedPages {
public:
    MappedPages() = default;
    MappedPages(const MappedPages&) = delete;
    MappedPages& operator=(const MappedPages&) = delete;
    ~MappedPages() {
        for (size_t i = 0; i < kinds_.size(); ++i) {
            if (kinds_[i] != PageKind::Released) munmap(Page(i), page);
        }
    }

    // False, nothing left mapped that the destructor would not free, when a call fails.
    bool Map(std::initializer_list<PageKind> kinds) {
        page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* block = mmap(nullptr, kinds.size() * page, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) return false;
        base_ = static_cast<uint8_t*>(block);
        kinds_.assign(kinds.size(), PageKind::ReadWrite);
        size_t index = 0;
        for (PageKind kind : kinds) {
            uint8_t* at = Page(index);
            const bool done = kind == PageKind::ReadWrite ||
                              (kind == PageKind::ReadOnly && mprotect(at, page, PROT_READ) == 0) ||
                              (kind == PageKind::Reserved && mprotect(at, page, PROT_NONE) == 0) ||
                              (kind == PageKind::Released && munmap(at, page) == 0);
            if (!done) return false;
            kinds_[index++] = kind;
        }
        return true;
    }

    uint8_t* Page(size_t index) const { return base_ + index * page; }

    size_t page = 0;

private:
    uint8_t* base_ = nullptr;
    std::vector<PageKind> kinds_;
};
