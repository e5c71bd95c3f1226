// Model ids over the stand-in game's model list: one id per model, never reused, and an id
// whose model the game let go resolves to nothing even though nothing told the loader.
#include "LightingFixture.h"

namespace {

using ModelIds = Lighting;

TEST_F(ModelIds, AModelKeepsItsIdWhoeverAsksAndIdsAreNotReused) {
    const uint32_t barrel = ModelRegistry::IdOf(GameModelOf(0), mod);
    const uint32_t crate = ModelRegistry::IdOf(GameModelOf(1), nullptr);
    EXPECT_NE(barrel, 0u);
    EXPECT_EQ(crate, barrel + 1);
    EXPECT_EQ(ModelRegistry::IdOf(GameModelOf(0), other), barrel);
    const ModelRecord* record = ModelRegistry::Find(barrel);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->model, GameModelOf(0));
    EXPECT_EQ(record->owner, mod);
    EXPECT_EQ(record->name, "barrel");
    ModelRegistry::Clear();
    EXPECT_EQ(ModelRegistry::Find(barrel), nullptr);
    EXPECT_EQ(ModelRegistry::IdOf(GameModelOf(0), mod), crate + 1);
}

TEST_F(ModelIds, WhatIsNotATaggedModelHasNoId) {
    uint8_t notAModel[316] = {};
    EXPECT_EQ(ModelRegistry::IdOf(nullptr, mod), 0u);
    EXPECT_EQ(ModelRegistry::IdOf(reinterpret_cast<GameModel*>(notAModel), mod), 0u);
    EXPECT_EQ(ModelRegistry::IdOf(reinterpret_cast<GameModel*>(16), mod), 0u);
    EXPECT_EQ(ModelRegistry::Find(0), nullptr);
    EXPECT_FALSE(ModelRegistry::IsLive(nullptr));
}

TEST_F(ModelIds, AModelTheGameLetGoNoLongerResolvesNorIsLive) {
    const uint32_t crate = ModelRegistry::IdOf(GameModelOf(1), nullptr);
    const uint32_t lamp = ModelRegistry::IdOf(GameModelOf(2), nullptr);
    ASSERT_NE(ModelRegistry::Find(crate), nullptr);
    EXPECT_TRUE(ModelRegistry::IsLive(GameModelOf(1)));
    Standin::GameModels::Release(Image(), 1);
    Model(1)->tag = 0x2222;  // the freed bytes may still look like a model
    EXPECT_FALSE(ModelRegistry::IsLive(GameModelOf(1)));
    EXPECT_EQ(ModelRegistry::Find(crate), nullptr);
    EXPECT_NE(ModelRegistry::Find(lamp), nullptr) << "the list goes on past the released one";
}

}  // namespace
