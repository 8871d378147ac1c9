// A small owning pointer to a COM interface: one reference, released when the
// pointer goes or takes another.
#ifndef WYX_PLATFORM_COM_PTR_H
#define WYX_PLATFORM_COM_PTR_H

#include <windows.h>

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }
    ~ComPtr() { Reset(); }

    void Reset() {
        if (p_ != nullptr) {
            p_->Release();
            p_ = nullptr;
        }
    }
    // Holds p (may be null) with a reference of its own.
    void Share(T* p) {
        if (p != nullptr) {
            p->AddRef();
        }
        Reset();
        p_ = p;
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out parameters: releases what is held first.
    T** Put() {
        Reset();
        return &p_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    template <class U>
    HRESULT As(ComPtr<U>* other) const {
        return p_->QueryInterface(__uuidof(U), other->PutVoid());
    }

private:
    T* p_ = nullptr;
};

#endif
