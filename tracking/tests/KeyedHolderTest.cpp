/*
 * Checks CKeyedHolder, which keeps one object for each integer key and builds missing ones through
 * a factory. Counted raises a shared counter when built and lowers it when destroyed, so the tests
 * can see what the holder deletes, and the fixture's factory counts the objects it makes. Between
 * them the tests cover lookups, creation order, the key handed over, Clear, destruction and a
 * missing or empty factory.
 */
#include "tracking/KeyedHolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A kept object that counts how many of its kind are alive.
class Counted : public IKeyedObject {
public:
    // The counter must outlive the object, since the destructor writes through it.
    explicit Counted(int* alive) : m_alive(alive) { ++*m_alive; }
    ~Counted() override { --*m_alive; }
    void SetKey(int32_t key) override {
        m_key = key;
        ++m_keyCalls;
    }
    int32_t GetKey() const override { return m_key; }
    int KeyCalls() const { return m_keyCalls; }

private:
    int* m_alive;
    int32_t m_key = -1;
    int m_keyCalls = 0;
};

class KeyedHolderTest : public ::testing::Test {
protected:
    int m_alive = 0;
    int m_made = 0;
    // m_alive and m_made are declared before m_holder, so they are built before it and destroyed
    // after it, and the holder's destructor can still lower m_alive.
    CKeyedHolder<Counted> m_holder{[this] {
        ++m_made;
        return std::make_unique<Counted>(&m_alive);
    }};
};

TEST_F(KeyedHolderTest, FindAnswersOnlyForKeptKeys) {
    // A non-null value, to show that a miss resets the out pointer to null.
    Counted* found = reinterpret_cast<Counted*>(1);
    EXPECT_EQ(m_holder.Find(3, &found), E_FAIL);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(m_holder.Find(3, nullptr), E_POINTER);

    Counted* made = nullptr;
    ASSERT_EQ(m_holder.FindOrCreate(3, &made), S_OK);
    EXPECT_EQ(m_holder.Find(3, &found), S_OK);
    EXPECT_EQ(found, made);
    EXPECT_EQ(m_holder.Find(4, &found), E_FAIL);
    EXPECT_EQ(found, nullptr);
}

TEST_F(KeyedHolderTest, FindOrCreateMakesEachKeyOnceInOrderAndHandsItItsKey) {
    // A repeated key, a negative one, zero and one above 16 bits: four distinct keys.
    const std::vector<int32_t> keys = {7, -2, 7, 0, -2, 65536};
    std::vector<Counted*> got;
    for (int32_t key : keys) {
        Counted* object = nullptr;
        ASSERT_EQ(m_holder.FindOrCreate(key, &object), S_OK) << key;
        got.push_back(object);
    }
    EXPECT_EQ(m_made, 4);
    ASSERT_EQ(m_holder.GetCount(), 4);
    // Repeated keys hand back the object made the first time.
    EXPECT_EQ(got[0], got[2]);
    EXPECT_EQ(got[1], got[4]);
    const std::vector<int32_t> order = {7, -2, 0, 65536};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_holder.GetAt(i)->GetKey(), order[static_cast<size_t>(i)]);
        // SetKey is called once, when the object is created, not again on later lookups.
        EXPECT_EQ(m_holder.GetAt(i)->KeyCalls(), 1);
    }
    EXPECT_EQ(m_holder.GetAt(4), nullptr);
    // Indexes outside 0..count-1 give null rather than failing.
    EXPECT_EQ(m_holder.GetAt(-1), nullptr);
}

TEST_F(KeyedHolderTest, ClearAndTheHolderItselfDeleteWhatTheyKeep) {
    Counted* object = nullptr;
    m_holder.FindOrCreate(1, &object);
    m_holder.FindOrCreate(2, &object);
    EXPECT_EQ(m_alive, 2);
    m_holder.Clear();
    EXPECT_EQ(m_alive, 0);
    EXPECT_EQ(m_holder.GetCount(), 0);
    EXPECT_EQ(m_holder.Find(1, &object), E_FAIL);
    {
        // A second holder that lives only inside this block, so its destructor runs at the closing
        // brace.
        CKeyedHolder<Counted> local([this] { return std::make_unique<Counted>(&m_alive); });
        local.FindOrCreate(5, &object);
        EXPECT_EQ(m_alive, 1);
    }
    EXPECT_EQ(m_alive, 0);
}

TEST_F(KeyedHolderTest, WithoutAFactoryNothingIsMade) {
    CKeyedHolder<Counted> bare;
    Counted* object = nullptr;
    EXPECT_EQ(bare.FindOrCreate(1, &object), E_POINTER);
    EXPECT_EQ(bare.GetCount(), 0);
    // A factory that makes nothing fails without keeping anything.
    bare.SetFactory([] { return std::unique_ptr<Counted>(); });
    EXPECT_EQ(bare.FindOrCreate(1, &object), E_FAIL);
    EXPECT_EQ(bare.GetCount(), 0);
    // A null out pointer is refused before the factory is called, so m_made stays 0.
    EXPECT_EQ(m_holder.FindOrCreate(1, nullptr), E_POINTER);
    EXPECT_EQ(m_made, 0);
}

}  // namespace
