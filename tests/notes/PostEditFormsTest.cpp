// The post and edit forms driven by taps through the notes panel, against
// the real notes server.
#include "notes/NotesPanelFixture.h"

#include "notes/DataManager.h"
#include "notes/EditForm.h"
#include "notes/HintView.h"
#include "notes/PinClient.h"
#include "notes/PostForm.h"
#include "notes/RegView.h"
#include "notes/SystemUser.h"
#include "notes/TablePostsCell.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIWindow.h"

#include <thread>

class PostEditFormsTest : public NotesPanelTest {
protected:
    // A signed-in user on a fresh pin named after `organ`, the panel showing
    // it; `note`, when given, is the user's own note on it, posted first.
    void openPinAs(const Account& account, const std::string& organ = "Heart", const std::string& note = "")
    {
        title_ = organ + " " + unique("(forms)");
        table_ = DataManager::tableNameForPin(title_);
        if (!note.empty()) {
            ASSERT_EQ(send("postMessage", { account.id, table_, note }).error, 0);
        }
        signIn(account.id, account.nickname);
        makePanel();
        panel_->show(title_, false);
        waitForRefresh();
    }
    // The edit form of the user's one note on a fresh pin, opened from MINE
    // by a tap on the note.
    void editOwnNote(const Account& account, const std::string& organ, const std::string& note)
    {
        openPinAs(account, organ, note);
        ASSERT_FALSE(HasFatalFailure());
        switchToPage(2);
        waitForRefresh();
        ASSERT_EQ(panel_->currentList().size(), 1u);
        auto cell = rowCell(0);
        ASSERT_NE(cell, nullptr);
        tapView(*cell->button());
    }
    long long notesOnPin(const std::string& text)
    {
        std::string quoted;
        for (char c : text)
            quoted += c == '\'' ? std::string("''") : c == '\\' ? std::string("\\\\") : std::string(1, c);
        return admin_->count("SELECT COUNT(*) FROM messages WHERE pin_table = '" + table_ + "' AND body = '" + quoted + "'");
    }
    void switchToPage(long page)
    {
        panel_->pgcTopNew()->setCurrentPage(page);
        panel_->onPageControlClick();
    }
    // The cell of `row` on the page shown.
    std::shared_ptr<TablePostsCell> rowCell(long row)
    {
        host_->runLoop();
        return std::dynamic_pointer_cast<TablePostsCell>(panel_->tblPosts()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    }
    std::string title_;
    std::string table_;
};

// Post by taps: the note goes to the server once however often Post is
// touched while it is out, the form closes and empties, and a refresh shows
// the note under NEW and MINE.
TEST_F(PostEditFormsTest, APostByTapsReachesTheServerOnceAndShowsInNewAndMine)
{
    auto me = newAccount("poster");
    openPinAs(me);
    tapView(*panel_->btnPost());
    auto& form = *panel_->vwPost();
    ASSERT_EQ(form.alpha(), 1);
    EXPECT_EQ(panel_->backView()->alpha(), 0);
    EXPECT_EQ(panel_->vwHint()->hint(), "Press Post to send a message");

    const std::string text = "Tap-posted note: 'quotes' \"double\" 50% \u00e9\u00e8";
    typeInto(*form.txtMessage(), text);
    EXPECT_TRUE(form.lblPlaceholder()->isHidden());
    EXPECT_NE(panel_->blackTouchView(), nullptr) << "typing lays the overlay over the main screen";
    EXPECT_EQ(owner_->lifts, 1);

    touchOverlay();
    EXPECT_EQ(panel_->blackTouchView(), nullptr);
    EXPECT_EQ(owner_->returns, 1);
    writeScreen("notes-post-form.png");
    // Two touches on Post with the loop held, so the reply of the first is
    // not in yet: once the worker has taken the post off the queue the
    // queue's duplicate check no longer sees it.
    form.onPostClick();
    EXPECT_TRUE(form.posting());
    auto client = PinClient::instance();
    while (client->queuedCount() > 0)
        std::this_thread::yield();
    form.onPostClick();
    answerAlert("Your post has been submitted for approval");
    EXPECT_FALSE(form.posting());
    EXPECT_EQ(form.btnPost()->titleForState(UIControlStateNormal), "Post");
    EXPECT_EQ(form.alpha(), 0);
    EXPECT_EQ(form.txtMessage()->text(), "");
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_EQ(client->queuedCount(), 0u);
    EXPECT_EQ(notesOnPin(text), 1);

    tapView(*panel_->btnRefresh());
    waitForRefresh();
    switchToPage(1);
    ASSERT_EQ(panel_->currentList().size(), 1u);
    EXPECT_EQ(panel_->currentList()[0]->message(), text);
    switchToPage(2);
    waitForRefresh();
    ASSERT_EQ(panel_->currentList().size(), 1u);
    EXPECT_EQ(panel_->currentList()[0]->nickname(), me.nickname);
}

TEST_F(PostEditFormsTest, NothingIsPostedFromBlankTextOrWhileSignedOut)
{
    auto me = newAccount("blank");
    openPinAs(me);
    tapView(*panel_->btnPost());
    auto& form = *panel_->vwPost();
    typeInto(*form.txtMessage(), "  \n\n   ");
    touchOverlay();
    tapView(*form.btnPost());
    EXPECT_FALSE(form.posting());
    EXPECT_EQ(PinClient::instance()->queuedCount(), 0u);
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty());

    // Signed out, Post offers the login form in place of the post form.
    SystemUser::instance().setUserID("-1");
    typeInto(*form.txtMessage(), "words");
    touchOverlay();
    tapView(*form.btnPost());
    answerAlert("Please Log in to post messages", 1);
    EXPECT_EQ(form.alpha(), 0);
    EXPECT_EQ(panel_->vwRegistration()->alpha(), 1);
    EXPECT_TRUE(panel_->vwRegistration()->login());
}

// The placeholder comes back when typing ends over an empty text only.
TEST_F(PostEditFormsTest, ThePlaceholderNeverCoversTypedText)
{
    auto me = newAccount("holder");
    openPinAs(me);
    tapView(*panel_->btnPost());
    auto& form = *panel_->vwPost();
    typeInto(*form.txtMessage(), "kept words");
    panel_->hideKeyboard();
    EXPECT_TRUE(form.lblPlaceholder()->isHidden());
    form.txtMessage()->setText("");
    typeInto(*form.txtMessage(), "");
    panel_->hideKeyboard();
    EXPECT_FALSE(form.lblPlaceholder()->isHidden());
}

TEST_F(PostEditFormsTest, AnUnconfirmedUsersPostIsRefusedAndTheFormKeepsItsText)
{
    auto me = newAccount("unconf", false);
    openPinAs(me);
    tapView(*panel_->btnPost());
    auto& form = *panel_->vwPost();
    typeInto(*form.txtMessage(), "not yet");
    touchOverlay();
    tapView(*form.btnPost());
    answerAlert("Your registration is still not confirmed");
    EXPECT_EQ(form.alpha(), 1);
    EXPECT_EQ(form.txtMessage()->text(), "not yet");
    EXPECT_EQ(notesOnPin("not yet"), 0);
}

// Edit and delete one's own note from MINE by taps; an accepted change
// refreshes the lists once, not again on later returns to the list.
TEST_F(PostEditFormsTest, EditAndDeleteFromMineRefreshOnce)
{
    auto me = newAccount("editor");
    editOwnNote(me, "Lung", "first words");
    ASSERT_FALSE(HasFatalFailure());
    auto& form = *panel_->vwEdit();
    ASSERT_EQ(form.alpha(), 1);
    EXPECT_EQ(form.txtMessage()->text(), "first words");
    EXPECT_EQ(panel_->vwHint()->hint(), "Edit your post and press Save button");
    typeInto(*form.txtMessage(), " and more");
    touchOverlay();
    writeScreen("notes-edit-form.png");
    // Save, then Back and Delete before the reply is in (the loop held).
    form.onCommitClick();
    EXPECT_TRUE(form.busy());
    form.onBackClick();
    form.onRemoveClick();
    EXPECT_EQ(form.alpha(), 1) << "Back waits for the pending save";
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty()) << "Delete waits too";
    answerAlert("Your message edited successfully");
    EXPECT_EQ(form.alpha(), 0);
    waitForRefresh();
    EXPECT_EQ(notesOnPin("first words and more"), 1);
    ASSERT_EQ(panel_->currentList().size(), 1u);
    EXPECT_EQ(panel_->currentList()[0]->message(), "first words and more") << "the accepted edit refreshed the lists";

    // Back from another screen: no second refresh (it would meet the 15 s rule).
    tapView(*panel_->btnLogin());
    tapView(*panel_->vwRegistration()->btnBack());
    EXPECT_TRUE(panel_->vwTableSplash()->isHidden());
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty());

    host_->advance(16);
    tapView(*rowCell(0)->button());
    tapView(*form.btnRemove());
    answerAlert("Are you sure you wish to delete this message?", 1);
    answerAlert("Your message deleted successfully");
    EXPECT_EQ(form.alpha(), 0);
    waitForRefresh();
    EXPECT_EQ(notesOnPin("first words and more"), 0);
    EXPECT_TRUE(panel_->currentList().empty());
}

// The refresh an accepted change asks for on the way back can be refused:
// by the 15 s rule after the user's own refresh, or silently while the
// splash of a refresh queued before the change still shows (that refresh's
// MINE list predates the change). The note then stays as it was in MINE
// until a later return to the list refreshes.
TEST_F(PostEditFormsTest, AChangeWhoseRefreshWasRefusedIsRefreshedByALaterReturn)
{
    struct Case {
        const char* name;
        bool deletion;
        // The splash of a refresh asked for with the form open, the change
        // queued behind it; otherwise the user's Refresh just before.
        bool splashShowing;
        const char* refusal; // what the refused refresh says, or nothing
    };
    const Case cases[] = {
        { "an edit under the 15 s rule", false, false, "You can only refresh once\nper 15 seconds. Please try later." },
        { "a deletion behind a refresh's splash", true, true, nullptr },
    };
    // Back to the list from the login form, clear of the 15 s rule: whether
    // that return starts a refresh. Its splash shows at once; read later, a
    // quick server could have ended the refresh, and the splash, meanwhile.
    auto returnStartsARefresh = [&] {
        host_->advance(16);
        tapView(*panel_->btnLogin());
        EXPECT_EQ(panel_->vwRegistration()->alpha(), 1);
        panel_->vwRegistration()->onBackClick();
        return !panel_->vwTableSplash()->isHidden();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto me = newAccount("refused");
        openPinAs(me, "Spleen", "as it was");
        ASSERT_FALSE(HasFatalFailure());
        switchToPage(2);
        waitForRefresh();
        if (!c.splashShowing) {
            tapView(*panel_->btnRefresh());
            waitForRefresh();
        }
        ASSERT_EQ(panel_->currentList().size(), 1u);
        tapView(*rowCell(0)->button());
        auto& form = *panel_->vwEdit();
        ASSERT_EQ(form.alpha(), 1);
        form.txtMessage()->setText("as it is now");
        // Sent back to back, the loop held: the answers come in this order,
        // with no time for the splash to fade between them.
        if (c.splashShowing)
            panel_->updateTableManual(false);
        if (c.deletion)
            form.removeMessage();
        else
            form.onCommitClick();
        answerAlert(c.deletion ? "Your message deleted successfully" : "Your message edited successfully");
        if (c.refusal)
            answerAlert(c.refusal);
        EXPECT_EQ(form.alpha(), 0);
        waitForRefresh();
        EXPECT_EQ(notesOnPin("as it was"), 0);
        ASSERT_EQ(panel_->currentList().size(), 1u) << "the refused refresh left MINE as it was";
        EXPECT_EQ(panel_->currentList()[0]->message(), "as it was");

        EXPECT_TRUE(returnStartsARefresh()) << "the return asks for the refresh again";
        waitForRefresh();
        if (c.deletion) {
            EXPECT_TRUE(panel_->currentList().empty());
        } else {
            ASSERT_EQ(panel_->currentList().size(), 1u);
            EXPECT_EQ(panel_->currentList()[0]->message(), "as it is now");
        }
        EXPECT_TRUE(UIAlertView::visibleAlerts().empty());

        EXPECT_FALSE(returnStartsARefresh()) << "refreshed, a return from another screen asks for nothing more";
        owner_->mainScreen->removeFromSuperview();
    }
}

// A refresh that ends while the edit form is open leaves the form and its
// unsaved words alone; the lists behind it are fresh.
TEST_F(PostEditFormsTest, ARefreshWhileEditingKeepsTheUnsavedText)
{
    auto me = newAccount("keeper");
    editOwnNote(me, "Liver", "mine");
    ASSERT_FALSE(HasFatalFailure());
    auto& form = *panel_->vwEdit();
    typeInto(*form.txtMessage(), " unsaved");
    ASSERT_EQ(send("postMessage", { me.id, table_, std::string("another") }).error, 0);

    panel_->updateTableManual(false);
    waitForRefresh();
    EXPECT_EQ(form.alpha(), 1);
    EXPECT_EQ(form.txtMessage()->text(), "mine unsaved");
    EXPECT_EQ(panel_->currentList().size(), 2u) << "the lists behind the form are the fresh ones";
}

// A note the server's column cannot hold (more than 65,535 bytes) is not
// sent: the form says it is too long and keeps the words. One that just
// fits is posted whole; the edit form keeps the same limit.
TEST_F(PostEditFormsTest, ANoteLongerThanTheServerKeepsIsRefusedWithAMessage)
{
    auto me = newAccount("long");
    editOwnNote(me, "Spleen", "short");
    ASSERT_FALSE(HasFatalFailure());
    auto& edit = *panel_->vwEdit();
    // Lines of words: one endless word costs the text view's layout far more.
    std::string fits;
    while (fits.size() < 65535)
        fits += "word ";
    fits.resize(65535);
    const std::string tooLong = fits + "b";
    edit.txtMessage()->setText(tooLong);
    tapView(*edit.btnCommit());
    answerAlert("Your message is too long to be sent.\nPlease shorten it");
    EXPECT_FALSE(edit.busy());
    EXPECT_EQ(edit.txtMessage()->text(), tooLong);
    tapView(*edit.btnBack());

    tapView(*panel_->btnPost());
    auto& post = *panel_->vwPost();
    ASSERT_EQ(post.alpha(), 1);
    post.txtMessage()->setText(tooLong);
    tapView(*post.btnPost());
    answerAlert("Your message is too long to be sent.\nPlease shorten it");
    EXPECT_FALSE(post.posting());
    EXPECT_EQ(post.txtMessage()->text(), tooLong);
    EXPECT_EQ(PinClient::instance()->queuedCount(), 0u);

    post.txtMessage()->setText(fits);
    tapView(*post.btnPost());
    answerAlert("Your post has been submitted for approval");
    EXPECT_EQ(notesOnPin(fits), 1);
}
