// The key names and what kind of key each is.
#include "Input/Keys.h"

#include "Core/Array.h"

// Defines the named keys and answers questions about a key name: whether it is known, what kind of
// key it is and which key object has it. The constants hold the names, a table built on first use
// pairs the address of each with its kind, and FindDetails searches that table for IsValid,
// GetKind and FindKey. A new key needs a table row as well as a constant: without the row IsValid
// is false, so a mapping context refuses the key, and GetKind reports it as a button.
const FKey EKeys::MouseX("MouseX");
const FKey EKeys::MouseY("MouseY");
// The only key with the Axis2D kind; the other axis keys, MouseX, MouseY and MouseWheelAxis, are
// Axis1D.
const FKey EKeys::Mouse2D("Mouse2D");
const FKey EKeys::MouseWheelAxis("MouseWheelAxis");
// The two scroll directions are buttons in the table, unlike MouseWheelAxis, so the wheel can be
// mapped either as presses or as an amount of movement.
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
// The digit keys are named in words: FindKey finds "One" but not "1".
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
// The left and right Shift, Control and Alt are separate keys and no key stands for either side,
// so an action meant for both needs two mappings.
const FKey EKeys::LeftShift("LeftShift");
const FKey EKeys::RightShift("RightShift");
const FKey EKeys::LeftControl("LeftControl");
const FKey EKeys::RightControl("RightControl");
const FKey EKeys::LeftAlt("LeftAlt");
const FKey EKeys::RightAlt("RightAlt");
const FKey EKeys::Tilde("Tilde");

namespace
{
// One row of the key table, tying a key constant to its kind.
struct FKeyDetails
{
    // Points at the constant instead of copying it. The constants live as long as the program, so
    // the address stays good, but the name behind it can be read only once the constant has been
    // constructed.
    const FKey* Key;
    EKeyKind Kind;
};

// Being a local static, the table is built by the first call and shared by later ones. It is
// const, so pointers to its rows stay good after the search that found them.
const TArray<FKeyDetails>& GetKeyDetails()
{
    // The order of the rows does not affect a lookup, because each name appears once.
    static const TArray<FKeyDetails> Details = {
        {&EKeys::MouseX, EKeyKind::Axis1D},
        {&EKeys::MouseY, EKeyKind::Axis1D},
        {&EKeys::Mouse2D, EKeyKind::Axis2D},
        {&EKeys::MouseWheelAxis, EKeyKind::Axis1D},
        {&EKeys::MouseScrollUp, EKeyKind::Button},
        {&EKeys::MouseScrollDown, EKeyKind::Button},
        {&EKeys::LeftMouseButton, EKeyKind::Button},
        {&EKeys::RightMouseButton, EKeyKind::Button},
        {&EKeys::MiddleMouseButton, EKeyKind::Button},
        {&EKeys::ThumbMouseButton, EKeyKind::Button},
        {&EKeys::ThumbMouseButton2, EKeyKind::Button},
        {&EKeys::BackSpace, EKeyKind::Button},
        {&EKeys::Tab, EKeyKind::Button},
        {&EKeys::Enter, EKeyKind::Button},
        {&EKeys::Pause, EKeyKind::Button},
        {&EKeys::CapsLock, EKeyKind::Button},
        {&EKeys::Escape, EKeyKind::Button},
        {&EKeys::SpaceBar, EKeyKind::Button},
        {&EKeys::PageUp, EKeyKind::Button},
        {&EKeys::PageDown, EKeyKind::Button},
        {&EKeys::End, EKeyKind::Button},
        {&EKeys::Home, EKeyKind::Button},
        {&EKeys::Left, EKeyKind::Button},
        {&EKeys::Up, EKeyKind::Button},
        {&EKeys::Right, EKeyKind::Button},
        {&EKeys::Down, EKeyKind::Button},
        {&EKeys::Insert, EKeyKind::Button},
        {&EKeys::Delete, EKeyKind::Button},
        {&EKeys::Zero, EKeyKind::Button},
        {&EKeys::One, EKeyKind::Button},
        {&EKeys::Two, EKeyKind::Button},
        {&EKeys::Three, EKeyKind::Button},
        {&EKeys::Four, EKeyKind::Button},
        {&EKeys::Five, EKeyKind::Button},
        {&EKeys::Six, EKeyKind::Button},
        {&EKeys::Seven, EKeyKind::Button},
        {&EKeys::Eight, EKeyKind::Button},
        {&EKeys::Nine, EKeyKind::Button},
        {&EKeys::A, EKeyKind::Button},
        {&EKeys::B, EKeyKind::Button},
        {&EKeys::C, EKeyKind::Button},
        {&EKeys::D, EKeyKind::Button},
        {&EKeys::E, EKeyKind::Button},
        {&EKeys::F, EKeyKind::Button},
        {&EKeys::G, EKeyKind::Button},
        {&EKeys::H, EKeyKind::Button},
        {&EKeys::I, EKeyKind::Button},
        {&EKeys::J, EKeyKind::Button},
        {&EKeys::K, EKeyKind::Button},
        {&EKeys::L, EKeyKind::Button},
        {&EKeys::M, EKeyKind::Button},
        {&EKeys::N, EKeyKind::Button},
        {&EKeys::O, EKeyKind::Button},
        {&EKeys::P, EKeyKind::Button},
        {&EKeys::Q, EKeyKind::Button},
        {&EKeys::R, EKeyKind::Button},
        {&EKeys::S, EKeyKind::Button},
        {&EKeys::T, EKeyKind::Button},
        {&EKeys::U, EKeyKind::Button},
        {&EKeys::V, EKeyKind::Button},
        {&EKeys::W, EKeyKind::Button},
        {&EKeys::X, EKeyKind::Button},
        {&EKeys::Y, EKeyKind::Button},
        {&EKeys::Z, EKeyKind::Button},
        {&EKeys::F1, EKeyKind::Button},
        {&EKeys::F2, EKeyKind::Button},
        {&EKeys::F3, EKeyKind::Button},
        {&EKeys::F4, EKeyKind::Button},
        {&EKeys::F5, EKeyKind::Button},
        {&EKeys::F6, EKeyKind::Button},
        {&EKeys::F7, EKeyKind::Button},
        {&EKeys::F8, EKeyKind::Button},
        {&EKeys::F9, EKeyKind::Button},
        {&EKeys::F10, EKeyKind::Button},
        {&EKeys::F11, EKeyKind::Button},
        {&EKeys::F12, EKeyKind::Button},
        {&EKeys::LeftShift, EKeyKind::Button},
        {&EKeys::RightShift, EKeyKind::Button},
        {&EKeys::LeftControl, EKeyKind::Button},
        {&EKeys::RightControl, EKeyKind::Button},
        {&EKeys::LeftAlt, EKeyKind::Button},
        {&EKeys::RightAlt, EKeyKind::Button},
        {&EKeys::Tilde, EKeyKind::Button},
    };
    return Details;
}

// Gives the row for a key name, or null when no key has it, so callers test the result before
// reading it. The search walks the rows from the top, and IsValid and GetKind repeat it at each
// call, since neither keeps the result.
const FKeyDetails* FindDetails(FName Name)
{
    return GetKeyDetails().FindByPredicate(
        [Name](const FKeyDetails& Details) { return Details.Key->GetFName() == Name; });
}
}

bool FKey::IsValid() const
{
    // A None name is turned down without searching the table; another name is valid only if it has
    // a row, however the FKey was made.
    return !KeyName.IsNone() && FindDetails(KeyName) != nullptr;
}

EKeyKind FKey::GetKind() const
{
    const FKeyDetails* Details = FindDetails(KeyName);
    // An unknown key falls back to Button, so that answer alone does not show that the key exists;
    // IsValid does.
    return Details != nullptr ? Details->Kind : EKeyKind::Button;
}

// Turns text into a key, and gives a default FKey when no key has that name.
FKey EKeys::FindKey(const FString& Name)
{
    // The text has to be the key's name as given to its constant: "SpaceBar" is found, "Space" is
    // not.
    const FKeyDetails* Details = FindDetails(FName(Name));
    // Returns a copy of the constant that the row points to, so the caller's key does not depend
    // on the table.
    return Details != nullptr ? *Details->Key : FKey();
}
