// Modifiers on their own (negate, swizzle, scalar, dead zone), and the movement keys' two-axis mapping.
#include "InputTestFixture.h"

#include "Input/InputModifiers.h"

#include <functional>

#include <gtest/gtest.h>

namespace
{
// Checks modifiers one by one on raw values, then checks key mappings through a running input
// world. Table rows hold a factory, an input and an expected result, and one parameterized test
// runs them all. The movement tests share a world that maps four keys to one two-axis action: they
// press keys, step frames and compare the strings a recorder collected. The last test covers
// refused and removed mappings. Worlds are built inside the test or loop pass that uses them, so
// held keys do not carry over.
struct FModifierCase
{
    const char* Name;
    // A factory instead of an object, because the table is built before any test body runs; the
    // modifier is created inside the test that uses it.
    std::function<UInputModifier*()> Make;
    EInputActionValueType Type;
    FVector In;
    FVector Expected;
};

// Creates a modifier and lets Configure change it before it is returned. The default Configure
// does nothing, so rows that pass no lambda test the class's own default settings.
template <typename T>
T* Make(const std::function<void(T&)>& Configure = [](T&) {})
{
    T* Modifier = NewObject<T>();
    Configure(*Modifier);
    return Modifier;
}

std::vector<FModifierCase> GetModifierCases()
{
    using enum EInputActionValueType;
    // A swizzle's name lists which input axis feeds X, Y and Z in turn: YZX turns (1, 2, 3) into
    // (2, 3, 1). On Axis2D, ZYX reads X from the absent Z, giving 0, and the 1 that would land in
    // Z is dropped.
    return {
        {"negate flips every axis by default", [] { return Make<UInputModifierNegate>(); }, Axis3D, FVector(1, -2, 3),
         FVector(-1, 2, -3)},
        {"negate of X alone", [] { return Make<UInputModifierNegate>([](auto& M) { M.bY = M.bZ = false; }); }, Axis2D,
         FVector(1, 2, 0), FVector(-1, 2, 0)},
        {"swizzle's default moves the first axis to the second", [] { return Make<UInputModifierSwizzleAxis>(); },
         Axis2D, FVector(1, 0, 0), FVector(0, 1, 0)},
        {"swizzle ZYX",
         [] { return Make<UInputModifierSwizzleAxis>([](auto& M) { M.Order = EInputAxisSwizzle::ZYX; }); }, Axis3D,
         FVector(1, 2, 3), FVector(3, 2, 1)},
        {"swizzle YZX",
         [] { return Make<UInputModifierSwizzleAxis>([](auto& M) { M.Order = EInputAxisSwizzle::YZX; }); }, Axis3D,
         FVector(1, 2, 3), FVector(2, 3, 1)},
        {"a swizzle to an axis the type lacks reads 0",
         [] { return Make<UInputModifierSwizzleAxis>([](auto& M) { M.Order = EInputAxisSwizzle::ZYX; }); }, Axis2D,
         FVector(1, 2, 0), FVector(0, 2, 0)},
        {"scalar per axis", [] { return Make<UInputModifierScalar>([](auto& M) { M.Scalar = FVector(2, -0.5, 1); }); },
         Axis2D, FVector(3, 4, 0), FVector(6, -2, 0)},
        {"radial dead zone drops a short value", [] { return Make<UInputModifierDeadZone>(); }, Axis2D,
         FVector(0.1, 0.1, 0), FVector(0, 0, 0)},
        {"radial dead zone rescales the length and keeps the direction", [] { return Make<UInputModifierDeadZone>(); },
         Axis2D, FVector(0.6, 0, 0), FVector(0.5, 0, 0)},
        {"radial dead zone clamps at the upper threshold", [] { return Make<UInputModifierDeadZone>(); }, Axis2D,
         FVector(0, -3, 0), FVector(0, -1, 0)},
        {"axial dead zone works per axis",
         [] { return Make<UInputModifierDeadZone>([](auto& M) { M.Type = EDeadZoneType::Axial; }); }, Axis2D,
         FVector(-0.6, 0.15, 0), FVector(-0.5, 0, 0)},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FModifierCase; without it a failure would print the row as raw bytes.
void PrintTo(const FModifierCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class InputModifier : public testing::TestWithParam<FModifierCase>
{
};

TEST_P(InputModifier, ModifiesTheAxes)
{
    const FModifierCase& Case = GetParam();
    // The expected values hold no time factor, so the frame time passed here must not affect them.
    const FInputActionValue Out = Case.Make()->ModifyRaw(FInputActionValue(Case.Type, Case.In), 1.0f / 60.0f);
    EXPECT_TRUE(Out.GetAxes().Equals(Case.Expected, 1e-6)) << Case.Name << ": got " << *Out.GetAxes().ToString();
    // A modifier may change the axes but must hand back the same value type it was given.
    EXPECT_EQ(Out.GetValueType(), Case.Type);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputModifier, testing::ValuesIn(GetModifierCases()));

// The movement keys as the game maps them: W (swizzle), S (swizzle, negate), D, A (negate).
struct FMoveTestWorld : FInputTestWorld
{
    UInputAction* MoveAction = nullptr;
    UInputEventRecorder* Recorder = nullptr;

    // The base constructor has already made the player, pawn and subsystem that these steps use.
    FMoveTestWorld()
    {
        MoveAction = MakeAction("Move", EInputActionValueType::Axis2D);
        UInputMappingContext* Context = MakeContext("DefaultMapping");
        // A pressed key gives (1,0), so W needs the swizzle to become (0,1).
        Context->MapKey(MoveAction, EKeys::W).Modifiers.Add(NewObject<UInputModifierSwizzleAxis>(Context));
        FEnhancedActionKeyMapping& Back = Context->MapKey(MoveAction, EKeys::S);
        // Modifiers run in the order added: (1,0) is swizzled to (0,1), then negated to (0,-1).
        Back.Modifiers.Add(NewObject<UInputModifierSwizzleAxis>(Context));
        Back.Modifiers.Add(NewObject<UInputModifierNegate>(Context));
        Context->MapKey(MoveAction, EKeys::D);
        Context->MapKey(MoveAction, EKeys::A).Modifiers.Add(NewObject<UInputModifierNegate>(Context));
        Subsystem->AddMappingContext(Context, 0);
        Recorder = Record(MoveAction, true);
    }
};

TEST(InputMapping, MovementKeysGiveTheirAxesAndCombinePerAxis)
{
    struct FCase
    {
        std::vector<FKey> Keys;
        const char* Expected;
    };
    // W with D gives (1,1) because each axis is combined on its own. The tie row presses S before
    // W and still expects W's (0,1), so mapping order decides and not press order; a plain sum
    // would give 0.
    const std::vector<FCase> Cases = {
        {{EKeys::W}, "Move:Triggered(0,1)"},
        {{EKeys::S}, "Move:Triggered(0,-1)"},
        {{EKeys::D}, "Move:Triggered(1,0)"},
        {{EKeys::A}, "Move:Triggered(-1,0)"},
        {{EKeys::W, EKeys::D}, "Move:Triggered(1,1)"},
        {{EKeys::S, EKeys::A}, "Move:Triggered(-1,-1)"},
        // Opposite keys: the first mapping wins the tie.
        {{EKeys::S, EKeys::W}, "Move:Triggered(0,1)"},
    };
    for (const FCase& Case : Cases)
    {
        FMoveTestWorld Test;
        for (const FKey& Key : Case.Keys)
        {
            Test.Press(Key);
        }
        Test.Step();
        // The keys stay down, so the second frame shows that the value lasts while they are held.
        Test.Step();
        const std::vector<std::string> Events = Test.Recorder->Take();
        // Stops here on an empty list, since back() on an empty vector is undefined.
        ASSERT_FALSE(Events.empty());
        EXPECT_EQ(Events.back(), Case.Expected) << *Case.Keys[0].ToString();
    }
}

TEST(InputMapping, TheActionsOwnModifiersApplyAfterItsMappingsToTheCombinedValue)
{
    FMoveTestWorld Test;
    UInputModifierScalar* Double = NewObject<UInputModifierScalar>(Test.MoveAction);
    // Different factors for X and Y show which axis got which: W and D give (1,1), the scalar
    // makes it (2,3) and the negate (-2,-3).
    Double->Scalar = FVector(2, 3, 1);
    Test.MoveAction->Modifiers.Add(Double);
    Test.MoveAction->Modifiers.Add(NewObject<UInputModifierNegate>(Test.MoveAction));
    Test.Press(EKeys::W);
    Test.Press(EKeys::D);
    Test.Step();
    EXPECT_EQ(Test.Recorder->Take(), (std::vector<std::string>{"Move:Started(-2,-3)", "Move:Triggered(-2,-3)"}));
}

TEST(InputMapping, AnUnknownKeyOrNoActionMapsNothing)
{
    FInputTestWorld Test;
    FInputWarnings Warnings;
    UInputAction* Action = Test.MakeAction("Act");
    UInputMappingContext* Context = Test.MakeContext("Context");
    // The chained Add relies on MapKey returning a usable mapping even when it refuses the key.
    Context->MapKey(Action, FKey("NoSuchKey")).Modifiers.Add(NewObject<UInputModifierNegate>(Context));
    Context->MapKey(nullptr, EKeys::W);
    EXPECT_EQ(Context->GetMappings().Num(), 0);
    // One warning for each refused call, in call order, so the first is the one that names the
    // key.
    ASSERT_EQ(Warnings.Lines.size(), 2u);
    EXPECT_NE(Warnings.Lines[0].find("NoSuchKey"), std::string::npos) << Warnings.Lines[0];

    Context->MapKey(Action, EKeys::W);
    // The test does not say whether the second call stores a duplicate, only that one UnmapKey
    // leaves none.
    Context->MapKey(Action, EKeys::W);
    Context->UnmapKey(Action, EKeys::W);
    EXPECT_EQ(Context->GetMappings().Num(), 0) << "unmapping removes every mapping of the key to the action";
}
}
