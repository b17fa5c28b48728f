#pragma once

// CVidViewTriggerAdapter: the video view's third adapter, a video trigger on a region of the
// view's picture. Its one item cuts the region out of the view's source and measures the mean
// value of the cut-out on every frame the source shows through a trigger data channel, which
// learns a baseline and posts its message once the value leaves the band around it. The item
// answers ids 1, 7 (the region), 8 (the trigger data channel, which answers 6 and 11 too) and
// 9 (the title of the trace window).

#include "frames/FrameSourcePtr.h"
#include "views/IItemTitle.h"
#include "views/VidViewRegionAdapter.h"
#include "views/VidViewToolAdapter.h"

class IFrameWindowAdapter;
class IStreamDisplay;

class CVidViewTriggerAdapter {
public:
    // view: the view whose picture holds the region (not owned; outlives the adapter).
    explicit CVidViewTriggerAdapter(IStreamDisplay* view);
    ~CVidViewTriggerAdapter();
    CVidViewTriggerAdapter(const CVidViewTriggerAdapter&) = delete;
    CVidViewTriggerAdapter& operator=(const CVidViewTriggerAdapter&) = delete;

    // The window adapter that shows the trace (not owned; null: none).
    void SetHost(IFrameWindowAdapter* host);
    // 1 while the adapter holds its item, else 0.
    int GetCount() const;
    // The item over inner (a source kept before is let go first).
    HRESULT CreateItem(const CFrameSourcePtr& inner);
    // The item's root at index 0 while there is one; E_FAIL otherwise, E_POINTER for a null
    // out.
    HRESULT GetItem(int index, IIdUnknown** out);
    // Lets both derived sources go; the item is gone.
    void Release();

private:
    class Item : public IItemTitle {
    public:
        explicit Item(CVidViewTriggerAdapter& adapter) : m_adapter(adapter) {}
        HRESULT QueryInterfaceById(int id, void** out) override;
        // A new title comes with a new region: the trace starts again (and with it the
        // trigger's learning) and shows in a data window of that title.
        HRESULT SetTitle(const QString& title) override;

    private:
        CVidViewTriggerAdapter& m_adapter;
    };

    // The region object and the trigger data channel while the item is there, else null.
    IIdUnknown* Region();
    IIdUnknown* Channel();

    CVidViewRegionAdapter m_region;
    CVidViewToolAdapter m_trigger;
    Item m_item;
};
