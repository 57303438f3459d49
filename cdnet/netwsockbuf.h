// The blocks of a socket's send queue: data waits in fixed-size blocks until
// the network takes it. TNetBuffer is one block with a write and a read
// position; TNetBufferLinkedList a doubly linked list of blocks that owns
// them. The queue itself is TNetBufferHandler (cdnet/netwsockbufhandler.h).
// Nothing here locks: the queue's owner does.
#pragma once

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
