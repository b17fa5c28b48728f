#pragma once

// CKeyedHolder: objects kept in order by a 32-bit key that each object reports itself. A
// missing object is made by the holder's factory and handed its key; the holder owns what it
// keeps and deletes it on Clear or with itself.

#include "platform/wintypes/WinError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// What a kept object offers the holder: it takes its key when made, and reports it after.
class IKeyedObject {
public:
    virtual ~IKeyedObject() = default;
    virtual void SetKey(int32_t key) = 0;
    virtual int32_t GetKey() const = 0;
};

template <class T>
class CKeyedHolder {
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    CKeyedHolder() = default;
    explicit CKeyedHolder(Factory factory) : m_factory(std::move(factory)) {}
    CKeyedHolder(const CKeyedHolder&) = delete;
    CKeyedHolder& operator=(const CKeyedHolder&) = delete;

    void SetFactory(Factory factory) { m_factory = std::move(factory); }

    // E_POINTER for a null out; E_FAIL (out cleared) when no object has the key.
    HRESULT Find(int32_t key, T** out) const {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        for (const auto& object : m_objects) {
            if (object->GetKey() == key) {
                *out = object.get();
                return S_OK;
            }
        }
        return E_FAIL;
    }

    // The object of that key, made and appended when there is none. E_POINTER without a
    // factory or a null out; E_FAIL when the factory makes nothing.
    HRESULT FindOrCreate(int32_t key, T** out) {
        if (!m_factory || !out)
            return E_POINTER;
        if (Find(key, out) == S_OK)
            return S_OK;
        std::unique_ptr<T> made = m_factory();
        if (!made)
            return E_FAIL;
        made->SetKey(key);
        *out = made.get();
        m_objects.push_back(std::move(made));
        return S_OK;
    }

    void Clear() { m_objects.clear(); }
    int GetCount() const { return static_cast<int>(m_objects.size()); }
    // Null outside 0 .. count - 1.
    T* GetAt(int index) const {
        return index >= 0 && index < GetCount() ? m_objects[static_cast<size_t>(index)].get()
                                                : nullptr;
    }

private:
    Factory m_factory;
    std::vector<std::unique_ptr<T>> m_objects;
};
