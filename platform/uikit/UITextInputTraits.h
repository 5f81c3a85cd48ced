/*
 * Holds the typing settings that a text control takes on as a second base class, as UITextView
 * does beside UIScrollView. A caller stores a choice through a setter, and the control reads it
 * back at the moment it matters: UITextView::insertText asks enablesReturnKeyAutomatically()
 * before it accepts a return on empty text. The setters here store the value and do nothing more,
 * so a control that must react to a change at once has to arrange that itself.
 */
#pragma once

// The phone's values.
enum UIKeyboardType {
    // The numbers are written out because they have to match the phone's, so a new entry must not
    // shift the ones after it.
    UIKeyboardTypeDefault = 0,
    UIKeyboardTypeASCIICapable = 1,
    UIKeyboardTypeNumbersAndPunctuation = 2,
    UIKeyboardTypeURL = 3,
    UIKeyboardTypeNumberPad = 4,
    UIKeyboardTypePhonePad = 5,
    UIKeyboardTypeNamePhonePad = 6,
    UIKeyboardTypeEmailAddress = 7,
};

enum UIReturnKeyType {
    UIReturnKeyDefault = 0,
    UIReturnKeyGo = 1,
    UIReturnKeyGoogle = 2,
    UIReturnKeyJoin = 3,
    UIReturnKeyNext = 4,
    UIReturnKeyRoute = 5,
    UIReturnKeySearch = 6,
    UIReturnKeySend = 7,
    UIReturnKeyYahoo = 8,
    UIReturnKeyDone = 9,
    UIReturnKeyEmergencyCall = 10,
};

enum UITextAutocapitalizationType {
    UITextAutocapitalizationTypeNone = 0,
    UITextAutocapitalizationTypeWords = 1,
    UITextAutocapitalizationTypeSentences = 2,
    UITextAutocapitalizationTypeAllCharacters = 3,
};

enum UITextAutocorrectionType {
    UITextAutocorrectionTypeDefault = 0,
    UITextAutocorrectionTypeNo = 1,
    UITextAutocorrectionTypeYes = 2,
};

enum UITextSpellCheckingType {
    UITextSpellCheckingTypeDefault = 0,
    UITextSpellCheckingTypeNo = 1,
    UITextSpellCheckingTypeYes = 2,
};

// How text is typed into a field or a text view. The desktop keyboard types
// what it types: the capitalisation, correction and spelling settings are
// kept for the callers and change nothing; the keyboard type and return key
// decide what the on-screen keyboard shows.
class UITextInputTraits {
public:
    virtual ~UITextInputTraits() = default;

    UIKeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(UIKeyboardType type) { keyboardType_ = type; }
    UIReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
    UITextAutocapitalizationType autocapitalizationType() const { return autocapitalizationType_; }
    void setAutocapitalizationType(UITextAutocapitalizationType type) { autocapitalizationType_ = type; }
    UITextAutocorrectionType autocorrectionType() const { return autocorrectionType_; }
    void setAutocorrectionType(UITextAutocorrectionType type) { autocorrectionType_ = type; }
    UITextSpellCheckingType spellCheckingType() const { return spellCheckingType_; }
    void setSpellCheckingType(UITextSpellCheckingType type) { spellCheckingType_ = type; }
    // The return key does nothing while there is no text.
    bool enablesReturnKeyAutomatically() const { return enablesReturnKeyAutomatically_; }
    void setEnablesReturnKeyAutomatically(bool enables) { enablesReturnKeyAutomatically_ = enables; }
    bool isSecureTextEntry() const { return secureTextEntry_; }
    // Virtual, unlike the other setters, so a subclass can react when the setting changes. An
    // override has to call this version for isSecureTextEntry() to follow, because the field is
    // private.
    virtual void setSecureTextEntry(bool secure) { secureTextEntry_ = secure; }

private:
    UIKeyboardType keyboardType_ { UIKeyboardTypeDefault };
    UIReturnKeyType returnKeyType_ { UIReturnKeyDefault };
    // The one enum default here that is not zero: a new object reports Sentences, and None has to
    // be asked for.
    UITextAutocapitalizationType autocapitalizationType_ { UITextAutocapitalizationTypeSentences };
    UITextAutocorrectionType autocorrectionType_ { UITextAutocorrectionTypeDefault };
    UITextSpellCheckingType spellCheckingType_ { UITextSpellCheckingTypeDefault };
    bool enablesReturnKeyAutomatically_ { false };
    bool secureTextEntry_ { false };
};
