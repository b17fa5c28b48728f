#pragma once

// IItemTitle (id 9): the title under which a view adapter's item shows what it measures.

#include "frames/IIdUnknown.h"

#include <QString>

class IItemTitle : public virtual IIdUnknown {
public:
    static constexpr int kId = kIdItemTitle;

    virtual HRESULT SetTitle(const QString& title) = 0;
};
