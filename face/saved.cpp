// face/saved.cpp -- a saved rectangle: the cells of a screen rectangle kept
// as a value and put back when it ends, earlier on asking, or never.
// SPDX-License-Identifier: MIT

#include <utility>

#include "face/face.h"
#include "sys/sys.h"

namespace tesseline::face {

saved_rectangle::saved_rectangle(int top, int left, int bottom, int right) noexcept
{
    // Only a rectangle wholly on the screen: the copy would leave the buffer
    // bytes of cells off the page as they were, and putting those back would
    // then write whatever the memory held.
    if (top < 1 || left < 1 || bottom > screen_rows || right > screen_cols || bottom < top || right < left)
        return;
    const std::size_t bytes = static_cast<std::size_t>((bottom - top + 1) * (right - left + 1) * 2);
    cells_ = static_cast<std::uint8_t*>(allocate(bytes));
    if (cells_ == nullptr)
        return;
    top_ = static_cast<std::int16_t>(top);
    left_ = static_cast<std::int16_t>(left);
    bottom_ = static_cast<std::int16_t>(bottom);
    right_ = static_cast<std::int16_t>(right);
    save_restore(top_, left_, bottom_, right_, cells_, 0);
}

saved_rectangle::saved_rectangle(saved_rectangle&& other) noexcept
    : cells_(std::exchange(other.cells_, nullptr)), top_(other.top_), left_(other.left_), bottom_(other.bottom_),
      right_(other.right_)
{
}

saved_rectangle& saved_rectangle::operator=(saved_rectangle&& other) noexcept
{
    if (this != &other) {
        restore();
        cells_ = std::exchange(other.cells_, nullptr);
        top_ = other.top_;
        left_ = other.left_;
        bottom_ = other.bottom_;
        right_ = other.right_;
    }
    return *this;
}

saved_rectangle::~saved_rectangle() { restore(); }

rectangle saved_rectangle::area() const noexcept
{
    if (cells_ == nullptr)
        return {};
    return {top_, left_, bottom_, right_};
}

bool saved_rectangle::restore() noexcept
{
    if (cells_ == nullptr)
        return false;
    save_restore(top_, left_, bottom_, right_, cells_, 1);
    return release();
}

bool saved_rectangle::release() noexcept
{
    if (cells_ == nullptr)
        return false;
    tesseline::release(std::exchange(cells_, nullptr));
    return true;
}

} // namespace tesseline::face
