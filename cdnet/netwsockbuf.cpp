#include "cdnet/netwsockbuf.h"

#include "platform/rtl/sysutils.h"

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
    if (wrCount_ != rdCount_) std::memcpy(block.get(), buf_.get(), static_cast<std::size_t>(wrCount_));
    buf_ = std::move(block);
    bufSize_ = size;
}

int TNetBuffer::Write(const void* data, int offset, int len) {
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
    block->Next = block->Prev = nullptr;
    return block;
}

// ---------------------------------------------------------------------------
// TNetBufferHandler
// ---------------------------------------------------------------------------

TNetBufferHandler::TNetBufferHandler(TComponent* owner) : TComponent(owner) {}

TNetBuffer* TNetBufferHandler::GetBuffer() {
    TNetBuffer* block = freeList_.RemoveHead();
    if (!block) block = new TNetBuffer(bufSize_);
    inUseList_.AddToTail(block);
    return block;
}

void TNetBufferHandler::Write(const void* data, int len) {
    TNetBuffer* block = inUseList_.Tail();
    if (!block) block = GetBuffer();
    int offset = 0;
    for (;;) {
        const int n = block->Write(data, offset, len);
        if (n >= len) return;
        len -= n;
        offset += n;
        block = GetBuffer();
    }
}

int TNetBufferHandler::Peek(const std::uint8_t*& ptr) const {
    const TNetBuffer* block = inUseList_.Head();
    return block ? block->Peek(ptr) : 0;
}

void TNetBufferHandler::Remove(int len) {
    if (len < 0) throw Exception(L"TNetBufferHandler.Remove: Invalid Len " + IntToStr(len));
    TNetBuffer* block = inUseList_.Head();
    if (!block) throw Exception(L"TNetBufferHandler.Remove: nothing to remove");
    block->Remove(len);
    if (block->DataCount() <= 0) freeList_.AddToHead(inUseList_.RemoveHead());
}

bool TNetBufferHandler::IsEmpty() const {
    const TNetBuffer* block = inUseList_.Head();
    return !block || block->DataCount() <= 0;
}

void TNetBufferHandler::DeleteAll() {
    while (TNetBuffer* block = inUseList_.RemoveHead()) {
        block->Clear();
        freeList_.AddToHead(block);
    }
}
