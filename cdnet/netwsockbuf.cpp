/*
 * Holds bytes between two counters in a block and links blocks through their own Next and Prev
 * pointers. Write copies in behind the write count, Peek exposes the unread bytes in place and
 * Remove moves the read count on. The list allocates no nodes of its own, so a block can sit in
 * one list at a time.
 */
#include "cdnet/netwsockbuf.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// TNetBuffer
// ---------------------------------------------------------------------------

TNetBuffer::TNetBuffer(int size) { SetBufSize(size); }

void TNetBuffer::SetBufSize(int size) {
    if (size <= 0) size = NetBufferDefaultSize;
    if (size == bufSize_) return;
    auto block = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size));
    // Bytes already consumed are copied too, because rdCount_ keeps its value and must still index
    // the same data.
    if (wrCount_ != rdCount_) std::memcpy(block.get(), buf_.get(), static_cast<std::size_t>(wrCount_));
    buf_ = std::move(block);
    bufSize_ = size;
}

int TNetBuffer::Write(const void* data, int offset, int len) {
    // Room is counted from the write position only: with 1460 bytes, 1400 written and 600 of them
    // read, 60 more fit.
    const int room = bufSize_ - wrCount_;
    if (room <= 0) return 0;
    const int n = std::min(room, len);
    if (n > 0) std::memcpy(buf_.get() + wrCount_, static_cast<const std::uint8_t*>(data) + offset, static_cast<std::size_t>(n));
    wrCount_ += n;
    return n;
}

int TNetBuffer::Peek(const std::uint8_t*& ptr) const {
    const int n = wrCount_ - rdCount_;
    if (n <= 0) return 0;
    ptr = buf_.get() + rdCount_;
    return n;
}

int TNetBuffer::Remove(int len) {
    const int n = wrCount_ - rdCount_;
    if (n <= 0) return 0;
    len = std::min(len, n);
    rdCount_ += len;
    if (rdCount_ == wrCount_) rdCount_ = wrCount_ = 0;
    return len;
}

// ---------------------------------------------------------------------------
// TNetBufferLinkedList
// ---------------------------------------------------------------------------

TNetBufferLinkedList::~TNetBufferLinkedList() {
    while (TNetBuffer* block = RemoveHead()) delete block;
}

int TNetBufferLinkedList::Count() const {
    int n = 0;
    for (TNetBuffer* block = head_; block; block = block->Next) ++n;
    return n;
}

void TNetBufferLinkedList::AddToHead(TNetBuffer* block) {
    block->Prev = nullptr;
    block->Next = head_;
    if (head_)
        head_->Prev = block;
    else
        tail_ = block;
    head_ = block;
}

void TNetBufferLinkedList::AddToTail(TNetBuffer* block) {
    block->Next = nullptr;
    block->Prev = tail_;
    if (tail_)
        tail_->Next = block;
    else
        head_ = block;
    tail_ = block;
}

TNetBuffer* TNetBufferLinkedList::RemoveHead() {
    TNetBuffer* block = head_;
    if (!block) return nullptr;
    head_ = block->Next;
    if (head_)
        head_->Prev = nullptr;
    else
        tail_ = nullptr;
    // Clearing the links leaves the block ready to be added to another list.
    block->Next = block->Prev = nullptr;
    return block;
}
