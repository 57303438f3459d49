/*
 * Queues outgoing bytes across blocks that move between an in-use list and a free list. Write
 * fills the last block and appends more through GetBuffer, while Peek and Remove work on the
 * first, so bytes leave in the order they came.
 */
#include "cdnet/netwsockbufhandler.h"

#include "platform/rtl/sysutils.h"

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
        // With blocks of 1460 bytes, 2000 bytes written to an empty queue put 1460 in the first
        // block and 540 in a second.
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
        // GetBuffer hands out free blocks as they are, so the counts must be 0 before a block goes
        // there.
        block->Clear();
        freeList_.AddToHead(block);
    }
}
