/*
 * Tests the overlay framework: hosts that keep a list of listeners bound to one window, the
 * listeners' accessors and lifetime rules, broadcasting five pointer-sized values to listener
 * sinks, and an indexed array of pointer-sized values with a delegate. Tests that count paints
 * create and show real windows, then call QCoreApplication::processEvents so queued paints run
 * before counts are compared. CountingWnd counts WM_PAINT, RecordingSink captures what a broadcast
 * delivers, and IndexOf and HostOf read a listener's state through its out-pointer accessors.
 */
#include "platform/framework/MessageMap.h"
#include "platform/framework/PaintDC.h"
#include "platform/framework/Wnd.h"
#include "testsupport/IsolatedTest.h"
#include "views/IndexedDWordArray.h"
#include "views/OverlayHost.h"
#include "views/OverlayListener.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// Counts its paints so a test sees whether it was repainted.
class CountingWnd : public CWnd {
public:
    // Shows and creates may already paint, so tests compare this count before and after an action
    // rather than checking its value.
    int m_paints = 0;

protected:
    void OnPaint() {
        CPaintDC dc(this);
        ++m_paints;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CountingWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

class RecordingSink : public IOverlaySink {
public:
    // Each entry holds the five arguments of one OnOverlayEvent call, in the order they were
    // passed.
    std::vector<std::array<intptr_t, 5>> m_calls;
    HRESULT OnOverlayEvent(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e) override {
        m_calls.push_back({a, b, c, d, e});
        return E_FAIL;  // a sink's failure must not reach the broadcaster
    }
};

class TaggedListener : public COverlayListener {
public:
    // Sets the listener's protected tag; a listener built without a tag reports -1 from GetTag.
    explicit TaggedListener(int tag) { m_tag = tag; }
};

// Starts at -2 so a listener that writes nothing can be told apart from an unregistered one, which
// reports -1.
int IndexOf(COverlayListener& listener) {
    int index = -2;
    listener.GetIndex(&index);
    return index;
}

// Passes nullptr for the window out-pointer; the accessors accept null for any output they are not
// asked for.
COverlayHost* HostOf(COverlayListener& listener) {
    COverlayHost* host = nullptr;
    listener.GetAttachment(nullptr, &host);
    return host;
}

using OverlayFrameworkTest = IsolatedTest;

// Adding a listener that already belongs to another host moves it: the old host drops it and
// repaints its window, the new host gives it the next registration number, and the listener takes
// the new host and window.
TEST_F(OverlayFrameworkTest, MovingAListenerRemovesItFromTheOldHostAndRepaintsTheOldWindow) {
    CountingWnd oldWnd;
    CountingWnd newWnd;
    ASSERT_TRUE(oldWnd.Create(nullptr, "a", 0, CRect(0, 0, 40, 30), nullptr, 0));
    ASSERT_TRUE(newWnd.Create(nullptr, "b", 0, CRect(0, 0, 40, 30), nullptr, 0));
    oldWnd.ShowWindow(SW_SHOW);
    newWnd.ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();

    COverlayHost a;
    COverlayHost b;
    a.SetWindow(oldWnd.GetSafeHwnd());
    b.SetWindow(newWnd.GetSafeHwnd());
    COverlayListener first;
    COverlayListener moved;
    COverlayListener other;
    a.Add(&first);
    a.Add(&moved);
    b.Add(&other);
    // moved is the second listener on a, after first took number 0.
    EXPECT_EQ(IndexOf(moved), 1);

    // Baselines are taken after the show paints were pumped, so only paints caused by the move are
    // counted.
    const int paintsBefore = oldWnd.m_paints;
    const int otherPaintsBefore = newWnd.m_paints;
    EXPECT_EQ(b.Add(&moved), S_OK);
    // The repaint of the old window is queued and runs only when events are pumped.
    QCoreApplication::processEvents();
    EXPECT_GT(oldWnd.m_paints, paintsBefore);
    EXPECT_EQ(newWnd.m_paints, otherPaintsBefore);

    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_EQ(b.GetCount(), 2);
    EXPECT_EQ(IndexOf(moved), 1);  // b's next number
    EXPECT_EQ(HostOf(moved), &b);
    HWND window = nullptr;
    moved.GetAttachment(&window, nullptr);
    EXPECT_EQ(window, newWnd.GetSafeHwnd());

    // Adding again gives a new number; the list still holds it once.
    b.Add(&moved);
    // Registration numbers keep rising per host: other took 0 and the move took 1, so the re-add
    // gets 2 while membership stays unchanged.
    EXPECT_EQ(IndexOf(moved), 2);
    EXPECT_EQ(b.GetCount(), 2);
}

// A host without a window still accepts listeners; SetWindow hands the window to them afterwards,
// so Invalidate on such a listener repaints it, and SetWindow(nullptr) clears it from them again.
TEST_F(OverlayFrameworkTest, ListenersAddedBeforeTheWindowRepaintItOnceItIsSet) {
    CountingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "a", 0, CRect(0, 0, 40, 30), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();
    COverlayHost host;
    COverlayListener early;
    host.Add(&early);
    host.SetWindow(wnd.GetSafeHwnd());
    HWND window = nullptr;
    early.GetAttachment(&window, nullptr);
    // The listener learned the window only through SetWindow, since it was added while the host
    // had none.
    EXPECT_EQ(window, wnd.GetSafeHwnd());
    EXPECT_EQ(HostOf(early), &host);
    const int paintsBefore = wnd.m_paints;
    early.Invalidate();
    QCoreApplication::processEvents();
    EXPECT_GT(wnd.m_paints, paintsBefore);
    // The window going takes it from the listeners as well.
    host.SetWindow(nullptr);
    early.GetAttachment(&window, nullptr);
    EXPECT_EQ(window, nullptr);
}

// Remove matches by registration number, so a listener never added (number -1) and a null pointer
// both return S_OK and change nothing; Add(nullptr) likewise returns S_OK without counting.
TEST_F(OverlayFrameworkTest, RemoveMatchesByRegistrationNumberAndIgnoresStrangers) {
    COverlayHost host;
    COverlayListener added;
    COverlayListener stranger;
    host.Add(&added);
    EXPECT_EQ(host.Remove(&stranger), S_OK);
    EXPECT_EQ(host.Remove(nullptr), S_OK);
    EXPECT_EQ(host.Add(nullptr), S_OK);
    EXPECT_EQ(host.GetCount(), 1);
    EXPECT_EQ(host.Remove(&added), S_OK);
    EXPECT_EQ(host.GetCount(), 0);
}

// Broadcast returns S_OK with no listeners, skips listeners without a sink, and passes each value
// unchanged, including a real address, -1 and INTPTR_MAX.
TEST_F(OverlayFrameworkTest, BroadcastForwardsPointerSizedValuesInOrderToSinks) {
    COverlayHost host;
    EXPECT_EQ(host.Broadcast(1, 2, 3, 4, 5), S_OK);

    RecordingSink sink;
    COverlayListener withSink;
    COverlayListener withoutSink;
    withSink.SetSink(&sink);
    host.Add(&withoutSink);
    host.Add(&withSink);
    int record[4] = {};
    const auto pointer = reinterpret_cast<intptr_t>(&record);
    EXPECT_EQ(host.Broadcast(pointer, -1, INTPTR_MAX, 0, 7), S_OK);
    ASSERT_EQ(sink.m_calls.size(), 1u);
    EXPECT_EQ(sink.m_calls[0], (std::array<intptr_t, 5>{pointer, -1, INTPTR_MAX, 0, 7}));
    // Forward on a listener with no sink also reports S_OK.
    EXPECT_EQ(withoutSink.Forward(1, 2, 3, 4, 5), S_OK);
}

TEST_F(OverlayFrameworkTest, IsVisibleFailsWithoutAWindowAndReportsTheWindowsState) {
    COverlayHost host;
    BOOL visible = TRUE;
    // Without a window IsVisible fails but still writes FALSE through the out-pointer; a null
    // out-pointer also gives E_FAIL.
    EXPECT_EQ(host.IsVisible(&visible), E_FAIL);
    EXPECT_EQ(visible, FALSE);
    EXPECT_EQ(host.IsVisible(nullptr), E_FAIL);

    CountingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "v", 0, CRect(0, 0, 10, 10), nullptr, 0));
    host.SetWindow(wnd.GetSafeHwnd());
    EXPECT_EQ(host.IsVisible(&visible), S_OK);
    // The window is created but not yet shown, so the host reports FALSE; ShowWindow alone turns
    // it TRUE without pumping events.
    EXPECT_EQ(visible, FALSE);
    wnd.ShowWindow(SW_SHOW);
    EXPECT_EQ(host.IsVisible(&visible), S_OK);
    EXPECT_EQ(visible, TRUE);
}

// Every accessor returns S_OK when given null out-pointers; an unregistered listener reports index
// -1 and no host, and a default tag is -1.
TEST_F(OverlayFrameworkTest, AccessorsAcceptNullOutPointersAndStartUnset) {
    TaggedListener listener(42);
    int tag = 0;
    EXPECT_EQ(listener.GetTag(&tag), S_OK);
    EXPECT_EQ(tag, 42);
    EXPECT_EQ(listener.GetTag(nullptr), S_OK);
    EXPECT_EQ(listener.GetIndex(nullptr), S_OK);
    EXPECT_EQ(listener.GetAttachment(nullptr, nullptr), S_OK);
    EXPECT_EQ(IndexOf(listener), -1);
    EXPECT_EQ(HostOf(listener), nullptr);
    COverlayListener plain;
    plain.GetTag(&tag);
    EXPECT_EQ(tag, -1);
    EXPECT_EQ(plain.Invalidate(), S_OK);  // no window: nothing to repaint
}

// Checks both lifetime orders: a host destroyed first or a listener removed first leaves the
// listener without a host pointer, removal by a host it does not belong to changes nothing, and a
// destroyed listener leaves its host's list.
TEST_F(OverlayFrameworkTest, HostDestroyedFirstDetachesListenersWhichNeverTouchItAgain) {
    auto kept = std::make_unique<COverlayListener>();
    auto host = std::make_unique<COverlayHost>();
    host->Add(kept.get());
    host.reset();
    EXPECT_EQ(HostOf(*kept), nullptr);
    kept.reset();  // would use the freed host under the sanitizers if it still knew it

    // A listener taken off its host forgets it as well, so the host may go first.
    auto removed = std::make_unique<COverlayListener>();
    host = std::make_unique<COverlayHost>();
    host->Add(removed.get());
    host->Remove(removed.get());
    EXPECT_EQ(HostOf(*removed), nullptr);
    host.reset();
    removed.reset();
    // Removing a stranger leaves it on the host it belongs to.
    COverlayHost own;
    COverlayHost other;
    COverlayListener member;
    own.Add(&member);
    other.Remove(&member);
    EXPECT_EQ(HostOf(member), &own);

    COverlayHost living;
    {
        COverlayListener shortLived;
        living.Add(&shortLived);
        EXPECT_EQ(living.GetCount(), 1);
    }
    // The listener's destruction took it off the host, so the count drops to 0 and a broadcast
    // touches no freed listener.
    EXPECT_EQ(living.GetCount(), 0);
    EXPECT_EQ(living.Broadcast(1, 2, 3, 4, 5), S_OK);
}

// First returns S_FALSE rather than S_OK so the tests can see the delegate's own result passed
// back unchanged; Second doubles its argument.
class CountingDelegate : public IIndexedValuesDelegate {
public:
    intptr_t m_first = 0;
    HRESULT First(intptr_t value) override {
        m_first = value;
        return S_FALSE;
    }
    HRESULT Second(intptr_t argument, intptr_t* value) override {
        *value = argument * 2;
        return S_OK;
    }
};

// SetAt past the end grows the array and fills the gap with zeros: setting index 5 on an empty
// array gives six entries, 0 to 4 being 0.
TEST_F(OverlayFrameworkTest, IndexedArrayGrowsWithZerosAndRefusesOutsideIndices) {
    CIndexedDWordArray values;
    EXPECT_EQ(values.SetAt(-1, 9), E_FAIL);
    EXPECT_EQ(values.SetAt(5, 77), S_OK);
    EXPECT_EQ(values.GetCount(), 6);
    for (int i = 0; i < 5; ++i) {
        intptr_t v = -5;
        EXPECT_EQ(values.GetAt(i, &v), S_OK);
        EXPECT_EQ(v, 0) << i;
    }
    intptr_t v = 0;
    EXPECT_EQ(values.GetAt(5, &v), S_OK);
    EXPECT_EQ(v, 77);
    // An index past the end fails and writes -1 through the out-pointer; a null out-pointer fails
    // even for a valid index.
    EXPECT_EQ(values.GetAt(6, &v), E_FAIL);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(values.GetAt(-1, &v), E_FAIL);
    EXPECT_EQ(values.GetAt(6, nullptr), E_FAIL);
    EXPECT_EQ(values.GetAt(0, nullptr), E_FAIL);

    // A full address round-trips, so entries hold the whole pointer-sized value.
    const auto pointer = reinterpret_cast<intptr_t>(&values);
    values.SetAt(2, pointer);
    values.GetAt(2, &v);
    EXPECT_EQ(v, pointer);
}

// Without a delegate both operations fail and DelegateSecond writes 0; once a delegate is set
// through the interface, each call goes to it and its result and output are returned as given, 21
// × 2 = 42.
TEST_F(OverlayFrameworkTest, IndexedArrayPassesTwoOperationsToItsDelegate) {
    CIndexedDWordArray values;
    intptr_t out = 9;
    EXPECT_EQ(values.DelegateFirst(3), E_FAIL);
    EXPECT_EQ(values.DelegateSecond(3, &out), E_FAIL);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(values.DelegateSecond(3, nullptr), E_FAIL);

    CountingDelegate delegate;
    IIndexedValues& asInterface = values;
    EXPECT_EQ(asInterface.SetDelegate(&delegate), S_OK);
    EXPECT_EQ(asInterface.DelegateFirst(11), S_FALSE);
    EXPECT_EQ(delegate.m_first, 11);
    EXPECT_EQ(asInterface.DelegateSecond(21, &out), S_OK);
    EXPECT_EQ(out, 42);
}

}  // namespace
