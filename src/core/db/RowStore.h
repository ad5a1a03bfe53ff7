#pragma once

#include <QVariant>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace qw::db {

// The values of a dataset's rows, a fixed number per row, kept in chunks of rows so that reading
// a large result never moves the values already read (a herd's full event list opens in a blink).
class RowStore {
public:
    RowStore() = default;
    explicit RowStore(size_t width) : width_(width) {}
    ~RowStore() { clear(); }
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;
    RowStore(RowStore &&other) noexcept { swap(other); }
    RowStore &operator=(RowStore &&other) noexcept
    {
        if (this != &other) {
            clear();
            swap(other);
        }
        return *this;
    }

    size_t width() const { return width_; }
    int count() const { return count_; }

    QVariant *row(int r) { return chunks_[size_t(r) >> kShift] + (size_t(r) & kMask) * width_; }
    const QVariant *row(int r) const
    {
        return chunks_[size_t(r) >> kShift] + (size_t(r) & kMask) * width_;
    }

    // Uninitialised room for the next row: the caller constructs all width() values in it
    // (placement new), then commits the row.
    QVariant *room()
    {
        if (size_t(count_) == chunks_.size() * kRows)
            chunks_.push_back(static_cast<QVariant *>(
                ::operator new(sizeof(QVariant) * (width_ ? width_ : 1) * kRows)));
        return row(count_);
    }
    void commit() { ++count_; }

    // A row copied from values (width() of them).
    void append(const QVariant *values)
    {
        QVariant *cells = room();
        std::uninitialized_copy_n(values, width_, cells);
        commit();
    }

    void clear()
    {
        for (int r = 0; r < count_; ++r)
            std::destroy_n(row(r), width_);
        for (QVariant *chunk : chunks_)
            ::operator delete(chunk);
        chunks_.clear();
        count_ = 0;
    }

private:
    static constexpr size_t kShift = 9;
    static constexpr size_t kRows = size_t(1) << kShift;
    static constexpr size_t kMask = kRows - 1;

    void swap(RowStore &other) noexcept
    {
        std::swap(chunks_, other.chunks_);
        std::swap(width_, other.width_);
        std::swap(count_, other.count_);
    }

    std::vector<QVariant *> chunks_;
    size_t width_ = 0;
    int count_ = 0;
};

} // namespace qw::db
