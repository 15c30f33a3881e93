#pragma once
// The signal batching both window models share: a public operation opens a `Batch`,
// the fields it writes mark themselves changed, and when the outermost batch closes
// the model emits one signal per changed field, once. A slot of one of those signals
// may start another operation; what that changes goes out in a further round.

#include <cstdint>

namespace brindmoor {

class ChangeBatcher {
protected:
    class Batch {
    public:
        explicit Batch(ChangeBatcher* owner) : owner_(owner) { ++owner_->depth_; }
        ~Batch() {
            if (--owner_->depth_ == 0) owner_->flush();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ChangeBatcher* owner_;
    };

    ChangeBatcher() = default;
    ~ChangeBatcher() = default;
    ChangeBatcher(const ChangeBatcher&) = delete;
    ChangeBatcher& operator=(const ChangeBatcher&) = delete;

    void mark(std::uint32_t fields) { dirty_ |= fields; }
    template <class T>
    void assign(T& field, const T& value, std::uint32_t fields) {
        if (!(field == value)) {
            field = value;
            mark(fields);
        }
    }

    // Emits the signals of one round; `fields` is never empty.
    virtual void emitChanges(std::uint32_t fields) = 0;

private:
    void flush() {
        while (dirty_ != 0) {
            const std::uint32_t fields = dirty_;
            dirty_ = 0;
            ++depth_;
            emitChanges(fields);
            --depth_;
        }
    }

    std::uint32_t dirty_ = 0;
    int depth_ = 0;
};

}  // namespace brindmoor
