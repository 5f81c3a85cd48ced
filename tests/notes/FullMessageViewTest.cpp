// The full note and its star vote, opened by a tap on a row of the notes
// panel, against the real notes server.
#include "notes/NotesPanelFixture.h"

#include "notes/DataManager.h"
#include "notes/FullMessageView.h"
#include "notes/HintView.h"
#include "notes/PinClient.h"
#include "notes/StarsView.h"
#include "notes/SystemUser.h"
#include "notes/TablePostsCell.h"
#include "platform/uikit/UIAlertView.h"

#include <algorithm>

class FullMessageViewTest : public NotesPanelTest {
protected:
    // A note by a fresh author on a fresh pin, the panel showing that pin.
    void openPinWithNote()
    {
        author_ = newAccount("author");
        std::string title = "Kidney " + unique("(note)");
        ASSERT_EQ(send("postMessage", { author_.id, DataManager::tableNameForPin(title), std::string("A long note\nover two lines") }).error, 0);
        makePanel();
        panel_->show(title, false);
        waitForRefresh();
        ASSERT_EQ(panel_->currentList().size(), 1u);
        noteID_ = panel_->currentList()[0]->messID();
    }
    // Taps the first row of TOP and waits for the earlier vote's reply.
    FullMessageView& openNote()
    {
        host_->runLoop();
        auto cell = std::dynamic_pointer_cast<TablePostsCell>(panel_->tblPosts()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
        tapView(*cell->button());
        auto& view = *panel_->fullMessageView();
        EXPECT_EQ(view.alpha(), 1);
        runUntil([&] { return PinClient::instance()->queuedCount() == 0 && panel_->vwHint()->hint() != ""; });
        host_->advance(0.6);
        return view;
    }
    void tapStarsAt(FullMessageView& view, CGFloat x)
    {
        tapViewAt(*view.vwVoteStars(), CGPointMake(x, view.vwVoteStars()->bounds().size.height / 2));
    }
    long long storedVote(long long user)
    {
        return admin_->count("SELECT IFNULL(MAX(vote), -1) FROM votes WHERE message_id = " + std::to_string(noteID_) + " AND user_id = " + std::to_string(user));
    }
    Account author_;
    long long noteID_ { 0 };
};

// A signed-in reader opens the note, picks stars by touch (whole stars, one
// at least, five at most) and votes; the note then shows that vote again.
TEST_F(FullMessageViewTest, AReaderRatesANoteByTouchingTheStars)
{
    auto reader = newAccount("reader");
    signIn(reader.id, reader.nickname);
    openPinWithNote();
    auto& view = openNote();
    EXPECT_EQ(view.lblName()->text(), author_.nickname);
    EXPECT_EQ(view.txtMessage()->text(), "A long note\nover two lines");
    EXPECT_GT(view.lblDate()->frame().origin.x, CGRectGetMaxX(view.lblName()->frame()));
    ASSERT_TRUE(view.vwVoteStars()->enabled());
    EXPECT_EQ(panel_->vwHint()->hint(), "Select stars and Vote to get the message higher");

    tapView(*view.btnVote());
    answerAlert("You should select\n1 star at least to vote");

    tapStarsAt(view, 89);
    EXPECT_EQ(view.vwVoteStars()->vote(), 100);
    tapStarsAt(view, 1);
    EXPECT_EQ(view.vwVoteStars()->vote(), 20) << "the left edge is one star, never none";
    tapStarsAt(view, 54);
    EXPECT_EQ(view.vwVoteStars()->vote(), 60);
    writeScreen("notes-full-note.png");

    tapView(*view.btnVote());
    runUntil([&] { return view.alpha() == 0; });
    EXPECT_EQ(storedVote(reader.id), 60);
    EXPECT_EQ(view.btnVote()->titleForState(UIControlStateNormal), "Vote");

    // The list's row shows the note's new rating at once, not at the next refresh.
    waitForRefresh();
    ASSERT_EQ(panel_->currentList().size(), 1u);
    EXPECT_EQ(panel_->currentList()[0]->raiting(), 60);
    host_->runLoop();
    auto row = std::dynamic_pointer_cast<TablePostsCell>(panel_->tblPosts()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    EXPECT_EQ(row->stars()->vote(), 60);

    auto& again = openNote();
    EXPECT_EQ(again.vwVoteStars()->cellsToDraw(), (std::vector<int> { 0, 0, 0, 5, 5 })) << "the earlier 60: three full stars";
}

// Each star's drawn picture picks that star, from its left edge through its
// centre to its right edge, and the vote sent is the one the stars show.
TEST_F(FullMessageViewTest, ATouchOnAStarsPicturePicksThatStar)
{
    auto reader = newAccount("picker");
    signIn(reader.id, reader.nickname);
    openPinWithNote();
    auto& view = openNote();
    auto& stars = *view.vwVoteStars();
    ASSERT_TRUE(stars.enabled());
    const CGFloat starWidth = 16;
    const CGFloat gap = (stars.bounds().size.width - 5 * starWidth) / 4;
    struct Place {
        const char* name;
        CGFloat offset; // from the left edge of the star's picture
    };
    for (int star = 1; star <= 5; ++star) {
        for (auto& place : std::vector<Place> { { "left edge", 0.5 }, { "centre", starWidth / 2 }, { "right edge", starWidth - 0.5 } }) {
            tapStarsAt(view, (gap + starWidth) * (star - 1) + place.offset);
            EXPECT_EQ(stars.vote(), 20 * star) << "star " << star << ", " << place.name;
            std::vector<int> cells(5, 5);
            std::fill_n(cells.begin(), star, 0);
            EXPECT_EQ(stars.cellsToDraw(), cells) << "star " << star << ", " << place.name;
        }
    }

    tapStarsAt(view, (gap + starWidth) * 3 + starWidth / 2);
    tapView(*view.btnVote());
    runUntil([&] { return view.alpha() == 0; });
    EXPECT_EQ(storedVote(reader.id), 80) << "the centre of the fourth star is a vote of four";
}

// Who may not vote, and what the screen says to each.
TEST_F(FullMessageViewTest, TheAuthorTheSignedOutAndTheUnconfirmedCannotVote)
{
    openPinWithNote();

    // The author: the server refuses the self-vote outright.
    signIn(author_.id, author_.nickname);
    auto& own = openNote();
    EXPECT_EQ(panel_->vwHint()->hint(), "Voting for yourself is not allowed");
    EXPECT_FALSE(own.vwVoteStars()->enabled());
    tapView(*own.btnVote());
    answerAlert("Voting for yourself is not allowed");
    tapView(*own.btnReturn());
    EXPECT_EQ(own.alpha(), 0);
    EXPECT_EQ(panel_->backView()->alpha(), 1);

    SystemUser::instance().logout();
    auto& out = openNote();
    EXPECT_EQ(panel_->vwHint()->hint(), "Log in to Vote");
    EXPECT_FALSE(out.vwVoteStars()->enabled());
    tapView(*out.btnVote());
    answerAlert("You have to sign in\nto be able to vote");
    tapView(*out.btnReturn());

    auto unconfirmed = newAccount("unconfirmed", false);
    signIn(unconfirmed.id, unconfirmed.nickname);
    auto& early = openNote();
    ASSERT_TRUE(early.vwVoteStars()->enabled());
    tapStarsAt(early, 30);
    tapView(*early.btnVote());
    answerAlert("Please confirm your registration to vote");
    EXPECT_EQ(early.alpha(), 1) << "the note stays open";
    EXPECT_EQ(storedVote(unconfirmed.id), -1);
}

// The note opened before answers late, after the user went on to an own
// note: its answer leaves the own note's stars shut.
TEST_F(FullMessageViewTest, ALateAnswerAboutTheNoteBeforeLeavesTheOwnNotesStarsShut)
{
    auto other = newAccount("other");
    auto me = newAccount("me");
    std::string title = unique("Pin ");
    std::string table = DataManager::tableNameForPin(title);
    ASSERT_EQ(send("postMessage", { other.id, table, std::string("their note") }).error, 0);
    ASSERT_EQ(send("postMessage", { me.id, table, std::string("my note") }).error, 0);
    ASSERT_EQ(send("voteMessage", { me.id, admin_->count("SELECT MIN(id) FROM messages WHERE pin_table = '" + table + "'"), 100LL }).error, 0);
    signIn(me.id, me.nickname);
    makePanel();
    panel_->show(title, false);
    waitForRefresh();
    ASSERT_EQ(panel_->currentList().size(), 2u);
    host_->runLoop();
    auto rowOf = [&](const std::string& text) {
        auto& list = panel_->currentList();
        for (size_t row = 0; row < list.size(); ++row)
            if (list[row]->message() == text)
                return std::dynamic_pointer_cast<TablePostsCell>(panel_->tblPosts()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
        return std::shared_ptr<TablePostsCell>();
    };
    auto& view = *panel_->fullMessageView();
    {
        // Both answers wait until the user is on the own note.
        ServerAdmin locker;
        locker.exec("LOCK TABLES messages WRITE, votes WRITE");
        tapView(*rowOf("their note")->button());
        tapView(*view.btnReturn());
        tapView(*rowOf("my note")->button());
        EXPECT_EQ(view.reciveItem()->message(), "my note");
        locker.exec("UNLOCK TABLES");
    }
    runUntil([&] { return PinClient::instance()->queuedCount() == 0 && panel_->vwHint()->hint() == "Voting for yourself is not allowed"; });
    host_->advance(0.6);
    EXPECT_FALSE(view.vwVoteStars()->enabled());
    EXPECT_EQ(view.vwVoteStars()->lastError(), 1);
    EXPECT_EQ(panel_->vwHint()->hint(), "Voting for yourself is not allowed");
    EXPECT_NE(view.vwVoteStars()->vote(), 100) << "the earlier vote on their note is not shown on mine";
}

// A vote on a note deleted since the list was read: the screen says so.
TEST_F(FullMessageViewTest, AVoteOnADeletedNoteSaysItIsGone)
{
    auto reader = newAccount("late");
    signIn(reader.id, reader.nickname);
    openPinWithNote();
    auto& view = openNote();
    ASSERT_TRUE(view.vwVoteStars()->enabled());
    admin_->exec("CALL removeMessage(" + std::to_string(noteID_) + ")");
    tapStarsAt(view, 54);
    tapView(*view.btnVote());
    const std::string gone = "This message has been deleted.\nRefresh to see the messages as they are now";
    runUntil([&] { return alertShown(gone); });
    host_->advance(0.5);
    writeScreen("notes-vote-on-deleted-note.png");
    answerAlert(gone);
    EXPECT_FALSE(alertShown("Please confirm your registration to vote"));
    EXPECT_EQ(view.alpha(), 1) << "the note stays open";
}
