// The key names and what kind of key each is.
#include "Input/Keys.h"

#include "Core/Array.h"

const FKey EKeys::MouseX("MouseX");
const FKey EKeys::MouseY("MouseY");
const FKey EKeys::Mouse2D("Mouse2D");
const FKey EKeys::MouseWheelAxis("MouseWheelAxis");
const FKey EKeys::MouseScrollUp("MouseScrollUp");
const FKey EKeys::MouseScrollDown("MouseScrollDown");
const FKey EKeys::LeftMouseButton("LeftMouseButton");
const FKey EKeys::RightMouseButton("RightMouseButton");
const FKey EKeys::MiddleMouseButton("MiddleMouseButton");
const FKey EKeys::ThumbMouseButton("ThumbMouseButton");
const FKey EKeys::ThumbMouseButton2("ThumbMouseButton2");
const FKey EKeys::BackSpace("BackSpace");
const FKey EKeys::Tab("Tab");
const FKey EKeys::Enter("Enter");
const FKey EKeys::Pause("Pause");
const FKey EKeys::CapsLock("CapsLock");
const FKey EKeys::Escape("Escape");
const FKey EKeys::SpaceBar("SpaceBar");
const FKey EKeys::PageUp("PageUp");
const FKey EKeys::PageDown("PageDown");
const FKey EKeys::End("End");
const FKey EKeys::Home("Home");
const FKey EKeys::Left("Left");
const FKey EKeys::Up("Up");
const FKey EKeys::Right("Right");
const FKey EKeys::Down("Down");
const FKey EKeys::Insert("Insert");
const FKey EKeys::Delete("Delete");
const FKey EKeys::Zero("Zero");
const FKey EKeys::One("One");
const FKey EKeys::Two("Two");
const FKey EKeys::Three("Three");
const FKey EKeys::Four("Four");
const FKey EKeys::Five("Five");
const FKey EKeys::Six("Six");
const FKey EKeys::Seven("Seven");
const FKey EKeys::Eight("Eight");
const FKey EKeys::Nine("Nine");
const FKey EKeys::A("A");
const FKey EKeys::B("B");
const FKey EKeys::C("C");
const FKey EKeys::D("D");
const FKey EKeys::E("E");
const FKey EKeys::F("F");
const FKey EKeys::G("G");
const FKey EKeys::H("H");
const FKey EKeys::I("I");
const FKey EKeys::J("J");
const FKey EKeys::K("K");
const FKey EKeys::L("L");
const FKey EKeys::M("M");
const FKey EKeys::N("N");
const FKey EKeys::O("O");
const FKey EKeys::P("P");
const FKey EKeys::Q("Q");
const FKey EKeys::R("R");
const FKey EKeys::S("S");
const FKey EKeys::T("T");
const FKey EKeys::U("U");
const FKey EKeys::V("V");
const FKey EKeys::W("W");
const FKey EKeys::X("X");
const FKey EKeys::Y("Y");
const FKey EKeys::Z("Z");
const FKey EKeys::F1("F1");
const FKey EKeys::F2("F2");
const FKey EKeys::F3("F3");
const FKey EKeys::F4("F4");
const FKey EKeys::F5("F5");
const FKey EKeys::F6("F6");
const FKey EKeys::F7("F7");
const FKey EKeys::F8("F8");
const FKey EKeys::F9("F9");
const FKey EKeys::F10("F10");
const FKey EKeys::F11("F11");
const FKey EKeys::F12("F12");
const FKey EKeys::LeftShift("LeftShift");
const FKey EKeys::RightShift("RightShift");
const FKey EKeys::LeftControl("LeftControl");
const FKey EKeys::RightControl("RightControl");
const FKey EKeys::LeftAlt("LeftAlt");
const FKey EKeys::RightAlt("RightAlt");
const FKey EKeys::Tilde("Tilde");

namespace
{
struct FKeyDetails
{
    const FKey* Key;
    EKeyKind Kind;
    bool bMouseButton;
};

const TArray<FKeyDetails>& GetKeyDetails()
{
    static const TArray<FKeyDetails> Details = {
        {&EKeys::MouseX, EKeyKind::Axis1D, false},
        {&EKeys::MouseY, EKeyKind::Axis1D, false},
        {&EKeys::Mouse2D, EKeyKind::Axis2D, false},
        {&EKeys::MouseWheelAxis, EKeyKind::Axis1D, false},
        {&EKeys::MouseScrollUp, EKeyKind::Button, true},
        {&EKeys::MouseScrollDown, EKeyKind::Button, true},
        {&EKeys::LeftMouseButton, EKeyKind::Button, true},
        {&EKeys::RightMouseButton, EKeyKind::Button, true},
        {&EKeys::MiddleMouseButton, EKeyKind::Button, true},
        {&EKeys::ThumbMouseButton, EKeyKind::Button, true},
        {&EKeys::ThumbMouseButton2, EKeyKind::Button, true},
        {&EKeys::BackSpace, EKeyKind::Button, false},
        {&EKeys::Tab, EKeyKind::Button, false},
        {&EKeys::Enter, EKeyKind::Button, false},
        {&EKeys::Pause, EKeyKind::Button, false},
        {&EKeys::CapsLock, EKeyKind::Button, false},
        {&EKeys::Escape, EKeyKind::Button, false},
        {&EKeys::SpaceBar, EKeyKind::Button, false},
        {&EKeys::PageUp, EKeyKind::Button, false},
        {&EKeys::PageDown, EKeyKind::Button, false},
        {&EKeys::End, EKeyKind::Button, false},
        {&EKeys::Home, EKeyKind::Button, false},
        {&EKeys::Left, EKeyKind::Button, false},
        {&EKeys::Up, EKeyKind::Button, false},
        {&EKeys::Right, EKeyKind::Button, false},
        {&EKeys::Down, EKeyKind::Button, false},
        {&EKeys::Insert, EKeyKind::Button, false},
        {&EKeys::Delete, EKeyKind::Button, false},
        {&EKeys::Zero, EKeyKind::Button, false},
        {&EKeys::One, EKeyKind::Button, false},
        {&EKeys::Two, EKeyKind::Button, false},
        {&EKeys::Three, EKeyKind::Button, false},
        {&EKeys::Four, EKeyKind::Button, false},
        {&EKeys::Five, EKeyKind::Button, false},
        {&EKeys::Six, EKeyKind::Button, false},
        {&EKeys::Seven, EKeyKind::Button, false},
        {&EKeys::Eight, EKeyKind::Button, false},
        {&EKeys::Nine, EKeyKind::Button, false},
        {&EKeys::A, EKeyKind::Button, false},
        {&EKeys::B, EKeyKind::Button, false},
        {&EKeys::C, EKeyKind::Button, false},
        {&EKeys::D, EKeyKind::Button, false},
        {&EKeys::E, EKeyKind::Button, false},
        {&EKeys::F, EKeyKind::Button, false},
        {&EKeys::G, EKeyKind::Button, false},
        {&EKeys::H, EKeyKind::Button, false},
        {&EKeys::I, EKeyKind::Button, false},
        {&EKeys::J, EKeyKind::Button, false},
        {&EKeys::K, EKeyKind::Button, false},
        {&EKeys::L, EKeyKind::Button, false},
        {&EKeys::M, EKeyKind::Button, false},
        {&EKeys::N, EKeyKind::Button, false},
        {&EKeys::O, EKeyKind::Button, false},
        {&EKeys::P, EKeyKind::Button, false},
        {&EKeys::Q, EKeyKind::Button, false},
        {&EKeys::R, EKeyKind::Button, false},
        {&EKeys::S, EKeyKind::Button, false},
        {&EKeys::T, EKeyKind::Button, false},
        {&EKeys::U, EKeyKind::Button, false},
        {&EKeys::V, EKeyKind::Button, false},
        {&EKeys::W, EKeyKind::Button, false},
        {&EKeys::X, EKeyKind::Button, false},
        {&EKeys::Y, EKeyKind::Button, false},
        {&EKeys::Z, EKeyKind::Button, false},
        {&EKeys::F1, EKeyKind::Button, false},
        {&EKeys::F2, EKeyKind::Button, false},
        {&EKeys::F3, EKeyKind::Button, false},
        {&EKeys::F4, EKeyKind::Button, false},
        {&EKeys::F5, EKeyKind::Button, false},
        {&EKeys::F6, EKeyKind::Button, false},
        {&EKeys::F7, EKeyKind::Button, false},
        {&EKeys::F8, EKeyKind::Button, false},
        {&EKeys::F9, EKeyKind::Button, false},
        {&EKeys::F10, EKeyKind::Button, false},
        {&EKeys::F11, EKeyKind::Button, false},
        {&EKeys::F12, EKeyKind::Button, false},
        {&EKeys::LeftShift, EKeyKind::Button, false},
        {&EKeys::RightShift, EKeyKind::Button, false},
        {&EKeys::LeftControl, EKeyKind::Button, false},
        {&EKeys::RightControl, EKeyKind::Button, false},
        {&EKeys::LeftAlt, EKeyKind::Button, false},
        {&EKeys::RightAlt, EKeyKind::Button, false},
        {&EKeys::Tilde, EKeyKind::Button, false},
    };
    return Details;
}

const FKeyDetails* FindDetails(FName Name)
{
    return GetKeyDetails().FindByPredicate(
        [Name](const FKeyDetails& Details) { return Details.Key->GetFName() == Name; });
}
}

bool FKey::IsValid() const
{
    return !KeyName.IsNone() && FindDetails(KeyName) != nullptr;
}

EKeyKind FKey::GetKind() const
{
    const FKeyDetails* Details = FindDetails(KeyName);
    return Details != nullptr ? Details->Kind : EKeyKind::Button;
}

bool FKey::IsMouseButton() const
{
    const FKeyDetails* Details = FindDetails(KeyName);
    return Details != nullptr && Details->bMouseButton;
}

FKey EKeys::FindKey(const FString& Name)
{
    const FKeyDetails* Details = FindDetails(FName(Name));
    return Details != nullptr ? *Details->Key : FKey();
}
