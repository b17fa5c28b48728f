#pragma once

// CDrawObjectList: the ordered list of an annotation document's drawing objects (drawing order,
// head first). It is a vector whose every change moves the placement revision on (see
// CDrawObject::PlacementRevision), so that what is worked out from the list (which objects a
// frame shows) is known to be stale as soon as the list changes. Its elements are changed only
// through its own operations: iterators and indexing read.

#include "views/DrawObject.h"

#include <cstddef>
#include <vector>

class CDrawObjectList {
public:
    using value_type = CDrawObject*;
    using const_iterator = std::vector<CDrawObject*>::const_iterator;
    using iterator = const_iterator;
    using const_reverse_iterator = std::vector<CDrawObject*>::const_reverse_iterator;
    using reverse_iterator = const_reverse_iterator;
    using size_type = size_t;

    // A new list is a change too: one made where another was counts as a different list.
    CDrawObjectList() { CDrawObject::NotePlacementChange(); }
    CDrawObjectList(const CDrawObjectList&) = delete;
    CDrawObjectList& operator=(const CDrawObjectList&) = delete;

    const_iterator begin() const { return m_objects.begin(); }
    const_iterator end() const { return m_objects.end(); }
    const_reverse_iterator rbegin() const { return m_objects.rbegin(); }
    const_reverse_iterator rend() const { return m_objects.rend(); }
    size_t size() const { return m_objects.size(); }
    bool empty() const { return m_objects.empty(); }
    CDrawObject* operator[](size_t i) const { return m_objects[i]; }
    CDrawObject* at(size_t i) const { return m_objects.at(i); }
    CDrawObject* front() const { return m_objects.front(); }
    CDrawObject* back() const { return m_objects.back(); }

    void push_back(CDrawObject* object) {
        m_objects.push_back(object);
        CDrawObject::NotePlacementChange();
    }
    const_iterator insert(const_iterator at, CDrawObject* object) {
        const auto it = m_objects.insert(at, object);
        CDrawObject::NotePlacementChange();
        return it;
    }
    const_iterator erase(const_iterator at) {
        const auto it = m_objects.erase(at);
        CDrawObject::NotePlacementChange();
        return it;
    }
    void clear() {
        m_objects.clear();
        CDrawObject::NotePlacementChange();
    }

private:
    std::vector<CDrawObject*> m_objects;
};
