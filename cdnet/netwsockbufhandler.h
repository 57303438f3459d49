// The send queue of a socket (TNetBufferHandler): the blocks in use, oldest
// first, and the emptied blocks kept for reuse. Blocks are made only when no
// emptied one is left and freed only with the queue, so the memory held grows
// to the most ever queued at once.
//
// Threads: the queue does no locking of its own. Its owner holds Lock across
// every use (a write, a whole send loop of Peek, send and Remove, DeleteAll).
#pragma once

#include "cdnet/netwsockbuf.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/threads.h"

#include <cstdint>

// A socket's send queue. Data is copied in once by Write and leaves only from
// the first block: Peek offers that block's unread bytes, the owner sends
// them and Remove consumes what was sent.
class TNetBufferHandler : public TComponent {
    AE_CLASS(TNetBufferHandler, TComponent)
public:
    explicit TNetBufferHandler(TComponent* owner);

    // The size of blocks made from now on; blocks already made keep theirs.
    int BufSize() const { return bufSize_; }
    void SetBufSize(int value) { bufSize_ = value; }
    const TNetBufferLinkedList& InUseList() const { return inUseList_; }
    const TNetBufferLinkedList& FreeList() const { return freeList_; }

    void Lock() { lock_.Enter(); }
    void Unlock() { lock_.Leave(); }

    // Appends len bytes: the room left in the last block first, then as many
    // reused or new blocks as needed. A write of 0 bytes into an empty queue
    // leaves one empty block in use.
    void Write(const void* data, int len);
    // The unread bytes of the first block (ptr set to the first of them), or
    // 0 when no block is in use.
    int Peek(const std::uint8_t*& ptr) const;
    // Consumes up to len bytes of the first block only; a block left empty
    // moves to the head of FreeList. A negative len raises
    // "TNetBufferHandler.Remove: Invalid Len <len>", an empty queue
    // "TNetBufferHandler.Remove: nothing to remove"; neither changes
    // anything.
    void Remove(int len);
    // True when no block is in use or the first one holds no unread byte.
    bool IsEmpty() const;
    // Drops every queued byte; every block moves to FreeList.
    void DeleteAll();
    // A block appended to the in-use list: the first of FreeList, or a new
    // one of BufSize bytes.
    TNetBuffer* GetBuffer();

private:
    TNetBufferLinkedList inUseList_;
    TNetBufferLinkedList freeList_;
    int bufSize_ = NetBufferDefaultSize;
    TCriticalSection lock_;
};
