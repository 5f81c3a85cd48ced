/*
 * Gives a search bar's messages default answers, so a delegate overrides just those it cares
 * about.
 */
#pragma once

#include <string>

class UISearchBar;

// A search bar's optional messages.
class UISearchBarDelegate {
public:
    virtual ~UISearchBarDelegate() = default;

    // Returning false refuses the edit; the default allows it, as the bar does without a delegate.
    virtual bool searchBarShouldBeginEditing(UISearchBar* searchBar) { return true; }
    virtual void searchBarTextDidBeginEditing(UISearchBar* searchBar) { }
    virtual void searchBarTextDidEndEditing(UISearchBar* searchBar) { }
    // searchBar:textDidChange: - after each change the user makes.
    virtual void searchBar(UISearchBar* searchBar, const std::string& textDidChange) { }
    virtual void searchBarSearchButtonClicked(UISearchBar* searchBar) { }
    virtual void searchBarCancelButtonClicked(UISearchBar* searchBar) { }
};
