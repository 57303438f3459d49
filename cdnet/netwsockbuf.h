// The send queue of a socket: data waits in fixed-size blocks until the
// network takes it.
//
// TNetBuffer is one block with a write and a read position; TNetBufferLinkedList
// a doubly linked list of blocks that owns them; TNetBufferHandler the queue:
// the blocks in use, oldest first, and the emptied blocks kept for reuse.
// Blocks are made only when no emptied one is left and freed only with the
// queue, so the memory held grows to the most ever queued at once.
//
// Threads: the queue does no locking of its own. Its owner holds Lock across
// every use (a write, a whole send loop of Peek, send and Remove, DeleteAll).
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/threads.h"

#include <cstdint>
#include <memory>

// The size of the blocks a queue makes unless told otherwise: one Ethernet
// segment's payload.
inline constexpr int NetBufferDefaultSize = 1460;

// One block. The unread bytes are Buf()[RdCount .. WrCount - 1]; the room
// before RdCount is used again only once every byte has been read, when both
// counts return to 0.
class TNetBuffer {
public:
    // A block of size bytes (size <= 0: 1460).
    explicit TNetBuffer(int size);
    virtual ~TNetBuffer() = default;
    TNetBuffer(const TNetBuffer&) = delete;
    TNetBuffer& operator=(const TNetBuffer&) = delete;

    const std::uint8_t* Buf() const { return buf_.get(); }
    int BufSize() const { return bufSize_; }
    int WrCount() const { return wrCount_; }
    int RdCount() const { return rdCount_; }
    // Bytes written and not yet removed.
    int DataCount() const { return wrCount_ - rdCount_; }

    // Resizes the block (size <= 0: 1460), keeping the written bytes. The
    // size must not be below WrCount while unread bytes remain.
    void SetBufSize(int size);
    // Copies as much of data[offset .. offset + len - 1] as there is room for
    // behind WrCount; how many bytes it copied. len is not negative.
    int Write(const void* data, int offset, int len);
    // The unread bytes: ptr is set to the first and their count returned; 0
    // (ptr untouched) when there are none.
    int Peek(const std::uint8_t*& ptr) const;
    // Consumes up to len unread bytes; how many it consumed. When nothing
    // unread is left both counts return to 0.
    int Remove(int len);
    // Forgets every byte (both counts 0).
    void Clear() { wrCount_ = rdCount_ = 0; }

    TNetBuffer* Next = nullptr;
    TNetBuffer* Prev = nullptr;

private:
    std::unique_ptr<std::uint8_t[]> buf_;
    int bufSize_ = 0;
    int wrCount_ = 0;
    int rdCount_ = 0;
};

// A doubly linked list of blocks; it frees every block it holds.
class TNetBufferLinkedList {
public:
    TNetBufferLinkedList() = default;
    ~TNetBufferLinkedList();
    TNetBufferLinkedList(const TNetBufferLinkedList&) = delete;
    TNetBufferLinkedList& operator=(const TNetBufferLinkedList&) = delete;

    TNetBuffer* Head() const { return head_; }
    TNetBuffer* Tail() const { return tail_; }
    // Blocks in the list (walks it).
    int Count() const;

    // The block must be in no list.
    void AddToHead(TNetBuffer* block);
    void AddToTail(TNetBuffer* block);
    // Takes the first block out (the caller owns it then); nullptr when the
    // list is empty.
    TNetBuffer* RemoveHead();

private:
    TNetBuffer* head_ = nullptr;
    TNetBuffer* tail_ = nullptr;
};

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
