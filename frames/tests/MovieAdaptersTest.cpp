/*
 * Tests two pieces: CMovieSettingsList, which holds pairs of LUT sets and loads and saves them as
 * a "BL" section of a sectioned file, and CMovieRef, which hands out CMovieAdapter objects bound
 * to a movie view. The settings tests build their files with CLutParamSetList, putting a "BW"
 * section first so that Load has to find "BL" rather than read from the start. The adapter tests
 * use FakeVidView, which records frame moves and serves in points, out points, source kind and
 * display LUTs from plain fields. Options set on a CMovieRef shape only the adapters created after
 * them, so each test creates adapters before and after changing an option and compares them.
 */
#include "frames/LutParamSetList.h"
#include "frames/MovieAdapter.h"
#include "frames/MovieRef.h"
#include "frames/MovieSettingsList.h"
#include "platform/framework/File.h"
#include "platform/framework/Wnd.h"

#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Every field depends on seed, so different seeds give records that differ; for seed 3 this gives
// brightness 3, contrast -3, gamma 1.375, reverse 1, Color2BW 1, RGB scale 252/128/3 and label 30.
CLutParamSet MakeSet(int seed) {
    CLutParamSet set;
    set.SetBrightness(0, seed);
    set.SetContrast(1, -seed);
    set.SetGamma(2, 1.0 + seed / 8.0);
    set.SetReverse(1, seed % 2);
    set.SetColor2BW(seed % 3 == 0 ? 1 : 0);
    set.SetRGBScale(255 - seed, 128, seed);
    set.SetLabel(seed * 10);
    return set;
}

// Compares through SectionedItemTraits rather than field by field, so the label counts as part of
// the record.
bool SameRecord(const CLutParamSet& a, const CLutParamSet& b) {
    return SectionedItemTraits<CLutParamSet>::Equal(a, b);
}

// A video window as the movie adapters see it.
class FakeVidView : public CWnd, public IMovieView {
public:
    // Appends each move to calls and sets current, so tests can see both the order of moves and
    // which setter was used.
    void MovieSetCurrentFrame(int frame, int force) override {
        calls.push_back({frame, force});
        current = frame;
    }
    // Records -1 in the force slot, which marks MovieSetFrame apart from MovieSetCurrentFrame.
    void MovieSetFrame(int frame) override {
        calls.push_back({frame, -1});
        current = frame;
    }
    int MovieGetCurrentFrame() override { return current; }
    int MovieGetSourceKind() override { return sourceKind; }
    CFrameSourcePtr MovieGetFrameSource() override { return CFrameSourcePtr(); }
    // Returns the enabled flag from inPoint.first and writes the frame from inPoint.second; frame
    // must not be null.
    int MovieGetInPoint(int* frame) override {
        *frame = inPoint.second;
        return inPoint.first;
    }
    // Same layout as the in point: the flag is returned and the frame is written through the
    // pointer.
    int MovieGetOutPoint(int* frame) override {
        *frame = outPoint.second;
        return outPoint.first;
    }
    // Copies both stored sets out; neither pointer may be null.
    void MovieGetDisplayLuts(CLutParamSet* colour, CLutParamSet* bw) override {
        *colour = luts.first;
        *bw = luts.second;
    }
    void MovieSetDisplayLuts(const CLutParamSet& colour, const CLutParamSet& bw) override {
        luts = {colour, bw};
    }
    // This and the next four do nothing; no test here checks them.
    void MovieSetFrameSource(const CFrameSourcePtr&) override {}
    void MovieSetGroupMember(int, int) override {}
    void MovieSetFrameChangedCallback(FrameChangedFn, void*) override {}
    void MovieNotifyFrameChanged() override {}
    void MovieSetFrameCount(int) override {}

    std::vector<std::pair<int, int>> calls;  // frame and force; -1 for the own set-frame
    // Read back by MovieGetCurrentFrame, so a test can set it to put the view on a chosen frame.
    int current = 0;
    // The synchronised adapter reports a live source while this is 0 and not when it is 1.
    int sourceKind = 0;
    // First is the enabled flag, second the frame number; the out point has the same layout.
    std::pair<int, int> inPoint{0, 0};
    std::pair<int, int> outPoint{0, 0};
    std::pair<CLutParamSet, CLutParamSet> luts;
};

}  // namespace

class MovieSettingsListTest : public IsolatedTest {
protected:
    // Writes the pairs through the sectioned list as the program's own section, behind a
    // section of another name, and loads them into list.
    HRESULT LoadPairs(const std::vector<std::pair<CLutParamSet, CLutParamSet>>& pairs,
                      CMovieSettingsList& list) {
        const QString path = WorkPath("pairs.bin");
        {
            CFile out(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            // This section has another name and comes first, so Load must skip it to reach "BL".
            CLutParamSetList other;
            other.SetName("BW");
            // A flat list filled with MakeSet(99), giving the skipped section real content to step
            // over.
            other.Init(CLutParamSetList::kFlat, 1, 2, MakeSet(99));
            other.WriteToFile(out);
            CLutParamSetList bl;
            bl.SetName("BL");
            const int count = static_cast<int>(pairs.size());
            // Per-frame list with one row per pair and two sets per row; with no pairs the column
            // count is 0 too, so the empty case writes an empty section.
            bl.Init(CLutParamSetList::kPerFrame, count, count > 0 ? 2 : 0, CLutParamSet());
            // Column 0 of row i holds the first set of pair i and column 1 holds the second.
            for (int i = 0; i < count; ++i) {
                bl.SetItem(i, 0, pairs[i].first);
                bl.SetItem(i, 1, pairs[i].second);
            }
            // The enclosing scope ends here, destroying out before the same path is opened for
            // reading.
            bl.WriteToFile(out);
        }
        CFile in(path, CFile::modeRead | CFile::typeBinary);
        return list.Load(in);
    }

    // Copies every pair out by value; the EXPECTs record a failing call without stopping the loop.
    static std::vector<std::pair<CLutParamSet, CLutParamSet>> Pairs(CMovieSettingsList& list) {
        int count = 0;
        EXPECT_EQ(list.GetCount(&count), S_OK);
        std::vector<std::pair<CLutParamSet, CLutParamSet>> pairs;
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<CLutParamSet> first;
            std::unique_ptr<CLutParamSet> second;
            EXPECT_EQ(list.GetItem(i, &first, &second), S_OK);
            pairs.emplace_back(*first, *second);
        }
        return pairs;
    }
};

// Indices count, -1 and 1000 all give E_FAIL and reset both out pointers to null even though they
// held objects; a null second pointer gives E_POINTER and also clears the first; a good index
// gives copies.
TEST_F(MovieSettingsListTest, GetItemHandsOutOwnedCopiesAndRefusesBadIndices) {
    CMovieSettingsList list;
    ASSERT_EQ(LoadPairs({{MakeSet(1), MakeSet(2)}, {MakeSet(3), MakeSet(4)}}, list), S_OK);
    int count = 0;
    ASSERT_EQ(list.GetCount(&count), S_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list.GetCount(nullptr), E_POINTER);

    for (int index : {count, -1, 1000}) {
        auto first = std::make_unique<CLutParamSet>();
        auto second = std::make_unique<CLutParamSet>();
        EXPECT_EQ(list.GetItem(index, &first, &second), E_FAIL) << index;
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(second, nullptr);
    }
    auto first = std::make_unique<CLutParamSet>();
    EXPECT_EQ(list.GetItem(0, &first, nullptr), E_POINTER);
    EXPECT_EQ(first, nullptr);

    std::unique_ptr<CLutParamSet> second;
    ASSERT_EQ(list.GetItem(1, &first, &second), S_OK);
    EXPECT_TRUE(SameRecord(*first, MakeSet(3)));
    EXPECT_TRUE(SameRecord(*second, MakeSet(4)));
    // A copy: changing it leaves the list's set alone.
    first->SetBrightness(0, 77);
    // A fresh fetch after the edit still matches MakeSet(3), so GetItem never handed out the
    // stored set itself.
    std::unique_ptr<CLutParamSet> again;
    ASSERT_EQ(list.GetItem(1, &again, &second), S_OK);
    EXPECT_TRUE(SameRecord(*again, MakeSet(3)));

    // After Clear the count is 0 and index 0 is out of range.
    EXPECT_EQ(list.Clear(), S_OK);
    list.GetCount(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list.GetItem(0, &first, &second), E_FAIL);
}

TEST_F(MovieSettingsListTest, SaveAndLoadRoundTripThroughTheBLSection) {
    // Sets equal to the default are stored too; so is a label-only difference.
    CLutParamSet labelled;
    labelled.SetLabel(5);
    // Cases with no pairs, one pair, and three pairs that include default sets and a set differing
    // only in label.
    const std::vector<std::vector<std::pair<CLutParamSet, CLutParamSet>>> cases = {
        {},
        {{MakeSet(1), MakeSet(2)}},
        {{MakeSet(1), CLutParamSet()}, {CLutParamSet(), labelled}, {MakeSet(6), MakeSet(7)}},
    };
    for (const auto& pairs : cases) {
        SCOPED_TRACE(pairs.size());
        CMovieSettingsList list;
        ASSERT_EQ(LoadPairs(pairs, list), S_OK);

        const QString path = WorkPath("saved.bin");
        {
            CFile out(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            // Bytes written before Save, so Load in a fresh list has to find the section after
            // unrelated data.
            const char lead[] = "project data before the section";
            // sizeof lead includes the terminating null byte.
            out.Write(lead, sizeof lead);
            ASSERT_EQ(list.Save(out), S_OK);
        }
        CMovieSettingsList back;
        CFile in(path, CFile::modeRead | CFile::typeBinary);
        ASSERT_EQ(back.Load(in), S_OK);
        const auto loaded = Pairs(back);
        ASSERT_EQ(loaded.size(), pairs.size());
        for (size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_TRUE(SameRecord(loaded[i].first, pairs[i].first)) << i;
            EXPECT_TRUE(SameRecord(loaded[i].second, pairs[i].second)) << i;
        }
    }
}

// pairs.bin was opened read-only, so the write inside Save fails and must come back as E_FAIL.
TEST_F(MovieSettingsListTest, AFailedWriteIsReported) {
    CMovieSettingsList list;
    ASSERT_EQ(LoadPairs({{MakeSet(1), MakeSet(2)}}, list), S_OK);
    CFile readOnly(WorkPath("pairs.bin"), CFile::modeRead | CFile::typeBinary);
    EXPECT_EQ(list.Save(readOnly), E_FAIL);
}

// The new file holds only a "BW" section; Load reports E_FAIL and the one pair loaded earlier is
// still there.
TEST_F(MovieSettingsListTest, AFileWithoutTheSectionFailsAndKeepsTheList) {
    CMovieSettingsList list;
    ASSERT_EQ(LoadPairs({{MakeSet(1), MakeSet(2)}}, list), S_OK);
    const QString path = WorkPath("other.bin");
    {
        CFile out(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CLutParamSetList other;
        other.SetName("BW");
        other.Init(CLutParamSetList::kFlat, 1, 2, MakeSet(3));
        other.WriteToFile(out);
    }
    CFile in(path, CFile::modeRead | CFile::typeBinary);
    EXPECT_EQ(list.Load(in), E_FAIL);
    const auto kept = Pairs(list);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(SameRecord(kept[0].first, MakeSet(1)));
}

// Find matches both sets in the given order; of the equal pairs at 1 and 2 the first, 1, is
// reported; swapped sets are not found and index becomes -1; a null set or a null index gives
// E_POINTER.
TEST_F(MovieSettingsListTest, FindGivesTheFirstPairEqualInBothSets) {
    CMovieSettingsList list;
    ASSERT_EQ(
        LoadPairs({{MakeSet(1), MakeSet(2)}, {MakeSet(3), MakeSet(4)}, {MakeSet(3), MakeSet(4)}},
                  list),
        S_OK);
    const CLutParamSet a = MakeSet(3);
    const CLutParamSet b = MakeSet(4);
    // Starts at -5 so the test can see that Find writes the index in both outcomes.
    int index = -5;
    EXPECT_EQ(list.Find(&a, &b, &index), S_OK);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.Find(&b, &a, &index), E_FAIL);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(list.Find(nullptr, &b, &index), E_POINTER);
    EXPECT_EQ(list.Find(&a, &b, nullptr), E_POINTER);
}

// An existing pair gives its index without appending; the swapped pair is new and goes to index 1;
// asking again finds it at 1 rather than appending twice; a null set gives E_POINTER and the list
// stays at two pairs.
TEST_F(MovieSettingsListTest, FindOrAddAppendsOnlyAPairNoEntryMatches) {
    CMovieSettingsList list;
    ASSERT_EQ(LoadPairs({{MakeSet(1), MakeSet(2)}}, list), S_OK);
    const CLutParamSet one = MakeSet(1);
    const CLutParamSet two = MakeSet(2);
    int index = -5;
    EXPECT_EQ(list.FindOrAdd(&one, &two, &index), S_OK);
    EXPECT_EQ(index, 0);
    // The same sets the other way round are another pair.
    EXPECT_EQ(list.FindOrAdd(&two, &one, &index), S_OK);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.FindOrAdd(&two, &one, &index), S_OK);
    EXPECT_EQ(index, 1);
    const auto pairs = Pairs(list);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_TRUE(SameRecord(pairs[1].first, two));
    EXPECT_TRUE(SameRecord(pairs[1].second, one));
    EXPECT_EQ(list.FindOrAdd(nullptr, &one, &index), E_POINTER);
    EXPECT_EQ(Pairs(list).size(), 2u);
}

class MovieAdapterTest : public IsolatedTest {};

// SetView accepts a window only if it also implements IMovieView; a plain CWnd or nullptr returns
// false and leaves no view. An adapter with no view reports -1 for frame count, tag and current
// frame, returns kReadFrameResult from ReadFrame, and fails on start time and live-source queries.
TEST_F(MovieAdapterTest, MovieRefKeepsOnlyVideoViews) {
    CMovieRef ref;
    CWnd plain;
    EXPECT_FALSE(ref.SetView(&plain));
    EXPECT_EQ(ref.GetView(), nullptr);
    FakeVidView view;
    EXPECT_TRUE(ref.SetView(&view));
    EXPECT_EQ(ref.GetView(), static_cast<IMovieView*>(&view));
    EXPECT_FALSE(ref.SetView(nullptr));
    EXPECT_EQ(ref.GetView(), nullptr);
    EXPECT_EQ(ref.CreateMovieAdapter(nullptr), E_POINTER);

    // A fresh adapter works on an empty source.
    std::unique_ptr<CMovieAdapter> adapter;
    ASSERT_EQ(ref.CreateMovieAdapter(&adapter), S_OK);
    int value = 0;
    EXPECT_EQ(adapter->GetFrameCount(&value), S_OK);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(adapter->GetTag(&value), S_OK);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(adapter->GetCurrentFrame(&value), S_OK);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(adapter->ReadFrame(0), CMovieAdapter::kReadFrameResult);
    QString date;
    QString time;
    EXPECT_EQ(adapter->GetStartTimeText(&date, &time), E_FAIL);
    bool live = false;
    EXPECT_EQ(adapter->IsLiveSource(&live), E_FAIL);
}

// loose is created before SetSyncWithSource, so it keeps its own frame and never touches the view.
// synced reads the view's frame 14; while it moves the view itself it calls MovieSetFrame, and
// after SetMoveViewItself(false) it calls MovieSetCurrentFrame with force 0.
TEST_F(MovieAdapterTest, SynchronisedAdapterFollowsAndMovesItsView) {
    FakeVidView view;
    view.current = 14;
    CMovieRef ref;
    ASSERT_TRUE(ref.SetView(&view));
    std::unique_ptr<CMovieAdapter> loose;
    ASSERT_EQ(ref.CreateMovieAdapter(&loose), S_OK);
    ref.SetSyncWithSource(true);
    std::unique_ptr<CMovieAdapter> synced;
    ASSERT_EQ(ref.CreateMovieAdapter(&synced), S_OK);

    int frame = 0;
    loose->SetCurrentFrame(3);
    loose->GetCurrentFrame(&frame);
    EXPECT_EQ(frame, 3);
    EXPECT_TRUE(view.calls.empty());
    int first = 0;
    int last = 0;
    // Only a synchronised adapter can report a view range; the loose one fails.
    EXPECT_EQ(loose->GetViewFrameRange(&first, &last), E_FAIL);

    synced->GetCurrentFrame(&frame);
    EXPECT_EQ(frame, 14);
    synced->SetCurrentFrame(20);
    synced->SetMoveViewItself(false);
    synced->SetCurrentFrame(21);
    EXPECT_EQ(view.calls, (std::vector<std::pair<int, int>>{{20, -1}, {21, 0}}));

    // Points that are not enabled give the whole range as 0..-1.
    EXPECT_EQ(synced->GetViewFrameRange(&first, &last), S_OK);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(0, -1));
    // With both points enabled the range runs from the in frame 4 to the out frame 9.
    view.inPoint = {1, 4};
    view.outPoint = {1, 9};
    EXPECT_EQ(synced->GetViewFrameRange(&first, &last), S_OK);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(4, 9));
    EXPECT_EQ(synced->GetViewFrameRange(nullptr, &last), E_POINTER);

    bool live = false;
    EXPECT_EQ(synced->IsLiveSource(&live), S_OK);
    EXPECT_TRUE(live);
    // A nonzero source kind makes the synchronised adapter report a non-live source.
    view.sourceKind = 1;
    synced->IsLiveSource(&live);
    EXPECT_FALSE(live);
}

// own is created before SetUseViewLut and keeps its own sets, which start as defaults; viewLut
// reads the view's sets. SetLutSets on own stores the sets in the adapter and leaves the view
// alone; on viewLut it writes them to the view.
TEST_F(MovieAdapterTest, LutSetsAreOwnedCopiesTakenFromTheViewWhenAsked) {
    FakeVidView view;
    view.luts = {MakeSet(1), MakeSet(2)};
    CMovieRef ref;
    ASSERT_TRUE(ref.SetView(&view));
    std::unique_ptr<CMovieAdapter> own;
    ASSERT_EQ(ref.CreateMovieAdapter(&own), S_OK);
    ref.SetUseViewLut(true);
    std::unique_ptr<CMovieAdapter> viewLut;
    ASSERT_EQ(ref.CreateMovieAdapter(&viewLut), S_OK);

    std::unique_ptr<CLutParamSet> colour;
    std::unique_ptr<CLutParamSet> bw;
    // A null pointer for either set gives E_POINTER.
    EXPECT_EQ(own->GetLutSets(&colour, nullptr), E_POINTER);
    ASSERT_EQ(own->GetLutSets(&colour, &bw), S_OK);
    EXPECT_TRUE(SameRecord(*colour, CLutParamSet()));
    ASSERT_EQ(viewLut->GetLutSets(&colour, &bw), S_OK);
    EXPECT_TRUE(SameRecord(*colour, MakeSet(1)));
    EXPECT_TRUE(SameRecord(*bw, MakeSet(2)));

    const CLutParamSet a = MakeSet(5);
    const CLutParamSet b = MakeSet(6);
    EXPECT_EQ(own->SetLutSets(&a, nullptr), E_POINTER);
    ASSERT_EQ(own->SetLutSets(&a, &b), S_OK);
    EXPECT_TRUE(SameRecord(view.luts.first, MakeSet(1))) << "only a view-LUT adapter sets the view";
    ASSERT_EQ(own->GetLutSets(&colour, &bw), S_OK);
    EXPECT_TRUE(SameRecord(*bw, b));
    ASSERT_EQ(viewLut->SetLutSets(&a, &b), S_OK);
    EXPECT_TRUE(SameRecord(view.luts.first, a));
    EXPECT_TRUE(SameRecord(view.luts.second, b));
}
