// The feed's settings dialogs driven by steps from the modal filter's idle hook: the server
// dialog's checks and what it stores, host name, intraday days, ticker filters and placement,
// the AutoPilot questions, the quote-monitor set-up, and grabs of each to look at.
#include "records/studyrec.h"  // before Qt, whose signals macro its field names

#include <filesystem>
#include <fstream>
#include <iterator>

#include "database/listrows.h"
#include "feed/session.h"
#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "records/resourceids.h"
#include "platform/aliases.h"
#include "platform/bigendian.h"
#include "platform/credentials.h"
#include "platform/navservices.h"
#include "platform/ticks.h"
#include "shell/settings/clock.h"
#include "shell/settings/feedsettings.h"
#include "shell/menus/livecommands.h"
#include "shell/settings/prefs.h"
#include "ui/dialogkit.h"
#include "ui/windowprocs.h"
#include "tests/shell/dialogs_fixture.h"
#include "tests/support/dialog_steps.h"

using dialogsteps::ClickItem;
using dialogsteps::gSteps;
constexpr auto Text = dialogsteps::FieldText;
constexpr auto Put = dialogsteps::PutField;

namespace {
// A failed grab marks the test as failed but does not stop it, so the steps still queued go on and
// the dialog still gets its closing click.
void Grab(DialogRef d, const char* name) { EXPECT_TRUE(dialogsteps::GrabTo(d, name)); }
// The first byte is the length and the characters follow it, so no terminating zero is needed. A
// zero length gives an empty string.
std::string PString(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A clock that moves one tick each time it is read, so that a minute passes in a few thousand turns.
uint32_t gTicks = 0;
// The value is returned before it moves on: with gTicks at 1000 the first read gives 1000 and the
// second 1001.
uint32_t SteppingTicks() { return gTicks++; }

// Steps are queued before the function that opens the dialog is called, because that call returns
// only once the dialog is dismissed. Each step gets its own turn of the modal loop, so what a
// click causes is read in the step after it. Steps may capture the test's locals by reference as
// long as the dialog runs while those locals live.
struct FeedSettings : DialogsTest {
    void SetUp() override {
        DialogsTest::SetUp();
        KWCredentialsUseMemory();
        g.hoursFromEastern = 0;
        // The AutoPilot command is item 11, so the menu is padded with eleven placeholder items
        // before that one gets its text. The strings are Pascal strings, with the length as their
        // first byte.
        g.menuAutoPilot = NewMenu(137, reinterpret_cast<const uint8_t*>("\x04Live"));
        for (int i = 0; i < 11; ++i) AppendMenu(g.menuAutoPilot, reinterpret_cast<const uint8_t*>("\x01-"));
        // The length byte, 16, stands in a literal of its own: joined to the text, the E of Enable
        // would be read as another hex digit of the escape.
        SetMenuItemText(g.menuAutoPilot, 11,
                        reinterpret_cast<const uint8_t*>("\x10"
                                                         "Enable AutoPilot"));
    }
    // The hooks go first, because a navigation hook may hold references to locals of the test that
    // has just ended. The menu pointer is cleared after disposal so that nothing can reach the old
    // menu through g.
    void TearDown() override {
        KWSetNavHook(nullptr);
        KWSetTickSource(nullptr);
        DisposeMenu(g.menuAutoPilot);
        g.menuAutoPilot = nullptr;
        DialogsTest::TearDown();
    }
    // The buffer starts as 0xEE, so bytes that the load did not write cannot be taken for stored
    // zeros.
    std::vector<uint8_t> Otim() {
        std::vector<uint8_t> b(28, 0xEE);
        EXPECT_EQ(LoadArray(g.prefsResFile, kOtimType, 28, kMarketHoursID, b.data()), noErr);
        return b;
    }
    std::string Stored(int16_t id) {
        Str255 t{};
        LoadAnyString(g.prefsResFile, id, t);
        return PString(t);
    }
    std::string AutoPilotItem() {
        Str255 t{};
        GetMenuItemText(g.menuAutoPilot, 11, t);
        return PString(t);
    }
    // The four times, the account and the password typed, the account field hit.
    static void Fill(DialogRef d, const std::string& account, const char* const times[4]) {
        Put(d, 4, account);
        Put(d, 5, "s3cr3t-pw");
        // The times go to items 6 to 9 in the order of g.sessionTimes: times[0] and times[1] are
        // the start and end of the session, times[2] and times[3] those of the chart.
        for (int16_t k = 0; k < 4; ++k) Put(d, int16_t(6 + k), times[k]);
        ClickItem(d, 4);
    }
};

// Four rounds of typing and OK run in one dialog: a bad time, a wrong letter, one digit too many,
// and then a good entry. The first three must each raise one alert and leave the dialog up. The
// fourth closes it, so SetServer returns true only once.
TEST_F(FeedSettings, ServerRefusesBadTimesAndAccountsThenStoresEverything) {
    uint8_t seeded[28];
    // The seeds run from 0xA0 to 0xBB, all different, so a byte of the tail that was cleared,
    // moved or overwritten shows up in the comparison after the save.
    for (int i = 0; i < 28; ++i) seeded[i] = uint8_t(0xA0 + i);
    ASSERT_EQ(SaveArray(g.prefsResFile, kOtimType, kMarketHoursID, seeded, 28), noErr);
    // The first time has four characters where hh:mm needs five, so the missing leading zero alone
    // causes the refusal, and item 6 is the field expected to be selected.
    static const char* const shortStart[4] = {"9:15", "16:15", "09:30", "16:00"};
    static const char* const good[4] = {"09:15", "16:15", "09:30", "16:00"};
    int16_t focus[4] = {};
    gSteps.push_back([&](DialogRef d) {
        EXPECT_TRUE(KWIsDialogItemHidden(d, 14));
        EXPECT_TRUE(KWIsDialogItemHidden(d, 25));
        EXPECT_TRUE(KWIsDialogItemHidden(d, 27));
        Fill(d, "K12345", shortStart);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    gSteps.push_back([&](DialogRef d) {
        // The focus left by the refused OK has to be read before Fill, which hits the account
        // field again.
        focus[0] = GetDialogKeyboardFocusItem(d);
        Grab(d, "dialog366_server.png");
        Fill(d, "T12345", good);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    gSteps.push_back([&](DialogRef d) {
        focus[1] = GetDialogKeyboardFocusItem(d);
        Fill(d, "K123456", good);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    gSteps.push_back([&](DialogRef d) {
        focus[2] = GetDialogKeyboardFocusItem(d);
        // A lower-case k is accepted and kept as typed. The password is filed under that same
        // spelling, which is why the lookup further down uses k12345 too.
        Fill(d, "k12345", good);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    EXPECT_TRUE(SetServer());
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0], "Times need to be in hh:mm format");
    EXPECT_EQ(alerts[1], "Account ID must be in Knnnnn format");
    EXPECT_EQ(alerts[2], "Account ID must be in Knnnnn format");
    EXPECT_EQ(focus[0], 6);
    EXPECT_EQ(focus[1], 4);
    EXPECT_EQ(focus[2], 4);
    // The times as minutes, then the bytes that follow them exactly as they were.
    std::vector<uint8_t> otim = Otim();
    // Big-endian words: 0x022B is 555, or 9 * 60 + 15, then 0x03CF is 975, 0x023A is 570 and
    // 0x03C0 is 960. The leading zero word was seeded as 0xA0 0xA1, so the save writes it as well.
    const uint8_t head[10] = {0x00, 0x00, 0x02, 0x2B, 0x03, 0xCF, 0x02, 0x3A, 0x03, 0xC0};
    EXPECT_TRUE(std::equal(head, head + 10, otim.begin()));
    for (int i = 10; i < 28; ++i) EXPECT_EQ(otim[size_t(i)], seeded[i]) << i;
    EXPECT_EQ(Stored(kAccountNameID), "k12345");
    // The times are also kept as text, with the first in string 1002 and the last in string 1005.
    EXPECT_EQ(Stored(1002), "09:15");
    EXPECT_EQ(Stored(1005), "16:00");
    Str255 password{};
    ASSERT_EQ(KWGetPassword(reinterpret_cast<const uint8_t*>("\x06k12345"), password), noErr);
    EXPECT_EQ(PString(password), "s3cr3t-pw");
    // Not in any file of the preferences folder.
    UpdateResFile(g.prefsResFile);
    // The preferences have just been written out, so the search reads what is really on disk. It
    // covers the whole scratch home, and the files are opened as binary so that no byte is altered
    // on the way.
    for (const auto& f : std::filesystem::recursive_directory_iterator(home.root)) {
        if (!f.is_regular_file()) continue;
        std::ifstream in(f.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("s3cr3t-pw"), std::string::npos) << f.path();
    }
}

// The logon carries 2 to 16 characters of password: a longer one, or one of a single
// character, is refused with the reason and its field selected; 16 characters are stored.
TEST_F(FeedSettings, ServerRefusesAPasswordTheLogonCannotSendAndSaysWhy) {
    static const char* const good[4] = {"09:15", "16:15", "09:30", "16:00"};
    const std::string sixteen = "abcdefghijklmnop";
    int16_t focus[2] = {};
    // The order matters: 17 characters, then one, then 16. Only the last is accepted and closes
    // the dialog, so it has to come at the end.
    for (const std::string& typed : {sixteen + "q", std::string("x"), sixteen}) {
        // The text is captured by value because the list it comes from is gone when this loop
        // ends, and the steps run only later, inside SetServer.
        gSteps.push_back([&, typed](DialogRef d) {
            // Each round reads the focus left by the round before it: the step typing "x" records
            // the refusal of 17 characters in focus[0], and the step typing 16 records the refusal
            // of "x" in focus[1]. The first round has nothing to record.
            if (typed != sixteen + "q") focus[typed == "x" ? 0 : 1] = GetDialogKeyboardFocusItem(d);
            Fill(d, "K12345", good);
            // This must follow Fill, which has just put its own password in the field.
            Put(d, 5, typed);
        });
        gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    }
    EXPECT_TRUE(SetServer());
    ASSERT_EQ(alerts.size(), 2u);
    for (const std::string& a : alerts)
        EXPECT_EQ(a.rfind("A password has 2 to 16 characters, the most the server's logon takes.", 0), 0u) << a;
    EXPECT_EQ(focus[0], 5);
    EXPECT_EQ(focus[1], 5);
    Str255 password{};
    ASSERT_EQ(KWGetPassword(reinterpret_cast<const uint8_t*>("\x06K12345"), password), noErr);
    EXPECT_EQ(PString(password), sixteen);
}

TEST_F(FeedSettings, ServerKeepsTheTimesInOrderAndAcceptsAnEmptyAccount) {
    struct Row {
        const char* times[4];
        int16_t expect[4];
    };
    // In the second row the chart times 08:00 and 17:00 lie outside the session of 555 to 975, so
    // they are pulled in to those limits. In the third row midnight becomes minute 1 instead of 0.
    // The first row shows that 23:59, minute 1439, is still accepted as an end.
    const Row rows[] = {
        {{"09:15", "23:59", "09:30", "23:59"}, {555, 1439, 570, 1439}},
        {{"09:15", "16:15", "08:00", "17:00"}, {555, 975, 555, 975}},
        {{"00:00", "16:15", "00:00", "16:00"}, {1, 975, 1, 960}},
    };
    for (const Row& row : rows) {
        gSteps.push_back([&](DialogRef d) { Fill(d, "", row.times); });
        gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
        EXPECT_TRUE(SetServer()) << row.times[1];
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g.sessionTimes[k], row.expect[k]) << row.times[k];
    }
    EXPECT_TRUE(alerts.empty());
}

TEST_F(FeedSettings, ServerAutoPilotListIsChosenRemembered) {
    FSSpec list = DataFile("Watch List");
    std::string listPath = home.Path("Watch List");
    // This takes the place of the file dialog: returning true with a path is a choice made by the
    // user. The request must name a single file type.
    KWSetNavHook([&](const KWNavRequest& r, std::string* path) {
        EXPECT_EQ(r.types.size(), 1u);
        *path = listPath;
        return true;
    });
    std::string shown;
    static const char* const good[4] = {"09:15", "16:15", "09:30", "16:00"};
    gSteps.push_back([](DialogRef d) { ClickItem(d, 19); });
    gSteps.push_back([&](DialogRef d) {
        // The choice made through item 19 shows in item 13 only after that click has been handled,
        // so it is read one step later.
        shown = Text(d, 13);
        Fill(d, "", good);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    EXPECT_TRUE(SetServer());
    EXPECT_NE(shown.find("Watch List"), std::string::npos);
    EXPECT_EQ(g.autoPilotOn, 1);
    EXPECT_EQ(AutoPilotItem(), "Disable AutoPilot");
    EXPECT_EQ(PString(g.startListSpec.name), "Watch List");
    // Get1Resource looks only in the current resource file, so the preferences file has to be made
    // current before the alias is looked for.
    UseResFile(g.prefsResFile);
    EXPECT_NE(Get1Resource(kAlisType, kPrefsAutoListAlias), nullptr);
    // A list that no longer resolves shows nothing, and Cancel leaves the store alone.
    std::filesystem::remove(listPath);
    // The companion file goes too, so nothing of the list is left under either name. A file that
    // is already absent only makes remove return false.
    std::filesystem::remove(home.Path("._Watch List"));
    gSteps.push_back([&](DialogRef d) {
        shown = Text(d, 13);
        ClickItem(d, 2);
    });
    EXPECT_FALSE(SetServer());
    EXPECT_EQ(shown, "");
    (void)list;
}

// The AutoPilot field shows the list AutoPilot opens, kept apart from the list the program
// starts with; the words under it say so and how to clear it. Done as they say, the AutoPilot
// list is forgotten and the start list is not.
TEST_F(FeedSettings, ServerWordsSayWhatTheAutoPilotFieldHoldsAndClearingKeepsTheStartList) {
    FSSpec autoList = DataFile("Tour Of Mine"), startList = DataFile("Start List");
    // Both aliases have the same resource type in the same file, and only the ID tells them apart.
    // Storing both is what lets the test see that clearing one spares the other.
    for (auto [spec, id] : {std::pair{&autoList, kPrefsAutoListAlias}, std::pair{&startList, kPrefsLastListAlias}}) {
        Handle alias = nullptr;
        ASSERT_EQ(NewAlias(nullptr, spec, &alias), noErr);
        Str255 name;
        CopyPStrings(spec->name, name);
        ASSERT_EQ(RandRResource(g.prefsResFile, kAlisType, id, alias, name), noErr);
        DisposeHandle(alias);
    }
    g.startListSpec = startList;
    KWSetNavHook([](const KWNavRequest&, std::string*) { return false; });  // the file dialog: Cancel
    std::string shown, words, cleared;
    static const char* const good[4] = {"09:15", "16:15", "09:30", "16:00"};
    // The field and the words are read before item 19 is hit, while the stored AutoPilot list
    // still shows. The cancelled file dialog then clears it, which the next step reads.
    gSteps.push_back([&](DialogRef d) {
        shown = Text(d, 13);
        words = Text(d, 24);
        ClickItem(d, 19);
    });
    gSteps.push_back([&](DialogRef d) {
        cleared = Text(d, 13);
        Fill(d, "", good);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    EXPECT_TRUE(SetServer());
    EXPECT_NE(shown.find("Tour Of Mine"), std::string::npos) << shown;
    EXPECT_EQ(words.rfind("AutoPilot opens this list", 0), 0u) << words;
    // 0xC9 is the ellipsis in Mac Roman.
    EXPECT_NE(words.find("click AutoPilot List\xC9 and Cancel"), std::string::npos) << words;
    EXPECT_EQ(words.find("empty"), std::string::npos) << "a field the user cannot type into: " << words;
    EXPECT_EQ(cleared, "");
    UseResFile(g.prefsResFile);
    EXPECT_EQ(Get1Resource(kAlisType, kPrefsAutoListAlias), nullptr) << "the AutoPilot list is forgotten";
    EXPECT_NE(Get1Resource(kAlisType, kPrefsLastListAlias), nullptr) << "the start list is kept";
    EXPECT_EQ(PString(g.startListSpec.name), "Start List");
}

TEST_F(FeedSettings, ServerShowsAShortMarketHoursBlockAsZeros) {
    // Ten bytes reach just to the end of the four times and no further. The word at offset 2 is
    // 0x022B, or 555, shown as 09:15 in item 6. The word at offset 6 is zero, shown as 00:00 in
    // item 8.
    uint8_t tenBytes[10] = {0, 0, 0x02, 0x2B, 0x03, 0xCF, 0, 0, 0, 0};
    ASSERT_EQ(SaveArray(g.prefsResFile, kOtimType, kMarketHoursID, tenBytes, 10), noErr);
    std::string start, chart;
    gSteps.push_back([&](DialogRef d) {
        start = Text(d, 6);
        chart = Text(d, 8);
        ClickItem(d, 2);
    });
    EXPECT_FALSE(SetServer());
    EXPECT_EQ(start, "09:15");
    EXPECT_EQ(chart, "00:00");
}

// Any host name or address of 1 to 31 characters is kept as typed; a refused one is explained
// in words and the dialog stays up for another try.
TEST_F(FeedSettings, HostNameOfOneToThirtyOneCharactersAndARefusalSaysWhy) {
    FSSpec server{};
    KWFSSpecFromPath(home.Path("Server"), &server);
    // The host name is stored as a string in this resource file, so the file must exist before
    // ChangeDNS is called.
    FSpCreateResFile(&server, FOUR_CC("KSWV"), FOUR_CC("rsrc"), 0);
    g.feedSettingsSpec = server;
    const std::string lengthWhy = "A server name has 1 to 31 characters, such as localhost or 127.0.0.1.";
    const std::string charsWhy = "A server name holds only letters, digits, \".\", \"-\" and \"_\".";
    struct Row {
        std::string typed;
        std::string why;
    };
    // Lengths 1 and 31 are accepted, 0 and 32 refused. The space and the slash come in names of a
    // permitted length, so only the character check can refuse them.
    const Row rows[] = {
        {"127.0.0.1", ""},
        {"localhost", ""},
        {"h", ""},
        {"short.net", ""},
        {"feed-1.example_host.internal.io", ""},  // 31 characters
        {"", lengthWhy},
        {"feed-1.example_host.internal.com", lengthWhy},  // 32
        {"local host", charsWhy},
        {"feed/server", charsWhy},
    };
    for (const Row& row : rows) {
        // The alerts pile up over the whole test, so they are emptied for each row to make the
        // count below belong to that row alone.
        alerts.clear();
        bool stayedUp = false;
        gSteps.push_back([&](DialogRef d) {
            Put(d, 4, row.typed);
            ClickItem(d, 4);
        });
        gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
        // A refused row needs a second round with a good name, since the dialog is still up and
        // would otherwise have no step left to close it.
        if (!row.why.empty()) {
            gSteps.push_back([&](DialogRef d) {
                // That this step runs at all shows the dialog is still there. The focus shows that
                // the name field was selected for the next try.
                stayedUp = GetDialogKeyboardFocusItem(d) == 4;
                if (row.why == lengthWhy) Grab(d, "dialog367_host.png");
                Put(d, 4, "feed.local");
            });
            gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
        }
        EXPECT_TRUE(ChangeDNS()) << row.typed;
        const std::string kept = row.why.empty() ? row.typed : "feed.local";
        EXPECT_EQ(g.serverHostName, kept) << row.typed;
        // The file is opened afresh to check the name as stored, not just the copy in g, and is
        // closed again before the next row writes to it.
        int16_t ref = KWOpenResFile(server);
        Str255 host{};
        LoadAnyString(ref, kServerHostID, host);
        CloseResFile(ref);
        EXPECT_EQ(PString(host), kept) << row.typed;
        if (row.why.empty()) {
            // The message is built only when the expectation fails, and then alerts has at least
            // one entry for front() to return.
            EXPECT_TRUE(alerts.empty()) << row.typed << ": " << alerts.front();
        } else {
            ASSERT_EQ(alerts.size(), 1u) << row.typed;
            EXPECT_EQ(alerts[0], row.why) << row.typed;
            EXPECT_TRUE(stayedUp) << row.typed;
        }
    }
}

TEST_F(FeedSettings, IntradayDaysFitTheStoreThenTheRange) {
    const int16_t session[4] = {555, 975, 570, 960};
    EXPECT_EQ(KWFitIntradayDays(200, session), 20);
    // Even the longest day, minute 1 to 1439, still gives 20 days.
    const int16_t wide[4] = {1, 1439, 1, 1439};
    EXPECT_EQ(KWFitIntradayDays(200, wide), 20);
    std::copy(session, session + 4, g.sessionTimes);
    struct Row {
        const char* typed;
        int16_t expect;
    };
    for (const Row& row : {Row{"200", 20}, Row{"0", 1}, Row{"15", 15}}) {
        // No row expects 5, so a result that was never stored cannot pass.
        g.generalPrefs.intradayDays = 5;
        gSteps.push_back([&](DialogRef d) {
            if (row.expect == 20) Grab(d, "dialog145_intraday_days.png");
            Put(d, 4, row.typed);
            ClickItem(d, 1);
        });
        EXPECT_EQ(ChangeID12(), noErr);
        EXPECT_EQ(g.generalPrefs.intradayDays, row.expect) << row.typed;
    }
    // 9:15 to 16:15 is 84 bars a day: 142 days fill the store, and 142 is then too many days.
    int32_t days = 200;
    while (84 * days > kIntradayBarLimit) --days;
    // The session lasts 420 minutes, which at 84 bars makes 5 minutes a bar. 84 * 142 is 11,928
    // and fits kIntradayBarLimit, while 84 * 143 is 12,012 and does not. The limit of 20 days is
    // therefore reached long before the store is full.
    EXPECT_EQ(days, 142);
}

TEST_F(FeedSettings, TickerFiltersAndPlacement) {
    // Items 7 to 12 go with the elements of the same number: element 8 is 1 and element 9 is 0,
    // and the dialog shows items 8 and 9 that way.
    const int32_t prefs[13] = {0, 100, 50, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0};
    std::copy(prefs, prefs + 13, g.tickerPrefs);
    g.generalPrefs.tickerPlacement = 1;
    int16_t states[6] = {};
    gSteps.push_back([&](DialogRef d) { ClickItem(d, 12); });  // alerts only: 8..11 cleared
    gSteps.push_back([&](DialogRef d) {
        for (int16_t i = 8; i <= 11; ++i) states[i - 8] = GetItemState(d, i);
        ClickItem(d, 12);  // off again: restored
    });
    gSteps.push_back([&](DialogRef d) {
        EXPECT_EQ(GetItemState(d, 8), 1);
        EXPECT_EQ(GetItemState(d, 9), 0);
        EXPECT_EQ(GetItemState(d, 10), 1);
        // Turned on once more, item 12 clears 8 to 11 again. The click on 9 that follows then
        // leaves 9 as the only one set, which is why element 10 ends as 0 although it began as 1.
        ClickItem(d, 12);
    });
    gSteps.push_back([&](DialogRef d) { ClickItem(d, 9); });  // one of 8..11 clears 12
    gSteps.push_back([&](DialogRef d) {
        states[4] = GetItemState(d, 12);
        ClickItem(d, 7);  // the icon switch off
    });
    gSteps.push_back([&](DialogRef d) {
        Grab(d, "dialog141_ticker.png");
        ControlRef c = nullptr;
        GetDialogItemAsControl(d, 16, &c);
        // The value is set on the control directly, without tracking a click, so the placement is
        // tested here only through OK.
        SetControlValue(c, 2);
        Put(d, 14, "250");
        ClickItem(d, 1);
    });
    EXPECT_TRUE(SetTicker());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(states[i], 0) << i + 8;
    EXPECT_EQ(states[4], 0);
    EXPECT_EQ(g.tickerPrefs[7], 0);
    EXPECT_EQ(g.tickerPrefs[9], 1);
    EXPECT_EQ(g.tickerPrefs[10], 0);
    EXPECT_EQ(g.tickerPrefs[12], 0);
    EXPECT_EQ(g.tickerPrefs[1], 250);
    EXPECT_EQ(g.generalPrefs.tickerPlacement, 2);
    // The two handles themselves are compared, so this holds only if the icon in use is that very
    // resource.
    EXPECT_EQ(g.icons[3], GetResource(FOUR_CC("ICON"), 132));
    uint8_t stored[54] = {};
    ASSERT_EQ(LoadArray(g.prefsResFile, kGNRLType, 54, 4610, stored), noErr);
    // The elements are stored as 32-bit big-endian numbers: element 1, the typed 250, is at offset
    // 4 and element 9 at offset 36.
    EXPECT_EQ(GetU32BE(stored + 4), 250u);
    EXPECT_EQ(GetU32BE(stored + 36), 1u);
    // The switch back on gives the other icon.
    gSteps.push_back([](DialogRef d) { ClickItem(d, 7); });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    EXPECT_TRUE(SetTicker());
    EXPECT_EQ(g.icons[3], GetResource(FOUR_CC("ICON"), 134));
}

// Placement 2 is the top of the screen and 1 the bottom. On the 1024 by 768 screen the ticker ends
// at 932 and the side window begins at 934, a gap of 2.
TEST_F(FeedSettings, TickerPlacementAtTheTopLeavesRoomForTheSideWindow) {
    g.generalPrefs.tickerPlacement = 2;
    ASSERT_NE(SetTickerWindow(), nullptr);
    Rect ticker, side;
    GetWindowBounds(g.tickerWindow, kWindowContentRgn, &ticker);
    GetWindowBounds(g.tickerBugWindow, kWindowContentRgn, &side);
    EXPECT_EQ(ticker.top, 22);
    EXPECT_EQ(ticker.bottom - ticker.top, 27);
    EXPECT_EQ(ticker.right, 1024 - 92);
    EXPECT_EQ(side.left, ticker.right + 2);
    EXPECT_EQ(side.top, 22);
    // These bounds are in the window's own coordinates: 14 to 26 lies inside the content height of
    // 27.
    EXPECT_EQ(g.tickerBounds.top, 14);
    EXPECT_EQ(g.tickerBounds.bottom, 26);
    // Bottom of the screen, moved in place.
    ResetTickerPlacement(1);
    GetWindowBounds(g.tickerWindow, kWindowContentRgn, &ticker);
    GetWindowBounds(g.tickerBugWindow, kWindowContentRgn, &side);
    // The ticker's top is 741 and the side window's 728, so at the bottom the two tops no longer
    // line up as they do at the top of the screen.
    EXPECT_EQ(ticker.top, 768 - 27);
    EXPECT_EQ(side.top, 768 - 40);
    CloseTickerTape();
}

TEST_F(FeedSettings, ShutdownAnswersItselfAfterAMinuteAndCancelStopsAutoPilot) {
    gTicks = 1000;
    KWSetTickSource(SteppingTicks);
    // The minute takes thousands of idle turns, so an idle limit must not end the dialog before
    // the countdown does.
    KWSetModalIdleLimit(0);
    g.autoPilotOn = 1;
    g.autoPilotDue = 1;
    uint32_t shownAt = 0;
    // This step clicks nothing, so the dialog can close only by its own countdown.
    gSteps.push_back([&](DialogRef d) {
        shownAt = g.alertShownTicks;
        Grab(d, "dialog129_shutdown.png");
    });
    EXPECT_TRUE(TimeToShutdown(1));
    // A minute is 3600 ticks at 60 a second. The count starts from the tick at which the alert was
    // shown, not from the 1000 set above.
    EXPECT_GT(gTicks - shownAt, 3600u);
    EXPECT_EQ(g.alertAutoDismiss, 0);
    EXPECT_EQ(g.autoPilotOn, 1);
    gSteps.push_back([](DialogRef d) {
        Grab(d, "dialog130_quit.png");
        ClickItem(d, 2);
    });
    // Here the answer is Cancel: the function returns false, and both the AutoPilot switch and its
    // pending run are turned off. The timed-out question above left the switch on.
    EXPECT_FALSE(TimeToShutdown(0));
    EXPECT_EQ(g.autoPilotOn, 0);
    EXPECT_EQ(g.autoPilotDue, 0);
    EXPECT_EQ(AutoPilotItem(), "Enable AutoPilot");
}

TEST_F(FeedSettings, UpdateQuestionSetsTheRebuildMode) {
    struct Row {
        int16_t item;
        int16_t mode;
        bool result;
    };
    for (const Row& row : {Row{1, 1, true}, Row{2, 0, true}, Row{3, 0, false}}) {
        // No row expects 7, so a mode of 0 proves that the answer wrote it, even for item 3, where
        // the function returns false.
        g.resumeRebuild = 7;
        gSteps.push_back([&](DialogRef d) {
            if (row.item == 1) Grab(d, "dialog144_update.png");
            ClickItem(d, row.item);
        });
        EXPECT_EQ(AskUserB4Update(), row.result) << row.item;
        EXPECT_EQ(g.resumeRebuild, row.mode) << row.item;
    }
}

// The set-up dialog over 13 columns laid out 50 wide from x 16.
struct QuoteMonitorSetUp : FeedSettings {
    Rect before[kRecordRects];
    void SetUp() override {
        FeedSettings::SetUp();
        LayOutColumns();
        std::memcpy(before, Main()->columnRects, sizeof before);
    }
    // The column at each place 4..13, from the rectangles.
    std::vector<int16_t> Order() {
        std::vector<std::pair<int16_t, int16_t>> byLeft;
        for (int16_t i = 4; i <= 13; ++i) byLeft.push_back({Main()->columnRects[i].left, i});
        std::sort(byLeft.begin(), byLeft.end());
        std::vector<int16_t> order;
        for (auto& p : byLeft) order.push_back(p.second);
        return order;
    }
};

// For column i the place is item 20 + 2 * i and the width the item after it: column 7 has its
// place in 34, column 2 its width in 25 and column 9 its width in 39.
TEST_F(QuoteMonitorSetUp, MovesAColumnEarlierAndLaterKeepingEveryPlace) {
    std::string places;
    gSteps.push_back([&](DialogRef d) {
        Grab(d, "dialog138_setup_offline.png");
        EXPECT_TRUE(KWIsDialogItemHidden(d, 17));
        EXPECT_TRUE(KWIsDialogItemHidden(d, 51));
        EXPECT_EQ(Text(d, 4 + 20), "2");  // item 24: column 2's fixed place
        ClickItem(d, 20 + 2 * 7);         // column 7 sits at place 7
    });
    gSteps.push_back([](DialogRef d) {
        Put(d, 34, "4");
        // Going to another field is what makes the typed place count. Column 7 takes place 4 and
        // columns 4, 5 and 6 each move one on, so the fields read 5 6 7 4 and the rest stay.
        ClickItem(d, 23);
    });
    gSteps.push_back([&](DialogRef d) {
        for (int16_t i = 4; i <= 13; ++i) places += Text(d, int16_t(20 + 2 * i)) + " ";
        Put(d, 25, "0");  // column 2 at width 0
        Put(d, 39, "3");  // column 9 at width 3
        ClickItem(d, 1);
    });
    // With no window given, the set-up works on the main list, as the checks on Main() show.
    EXPECT_EQ(SetUpQM(nullptr), 1);
    EXPECT_EQ(places, "5 6 7 4 8 9 10 11 12 13 ");
    EXPECT_EQ(Order(), (std::vector<int16_t>{7, 4, 5, 6, 8, 9, 10, 11, 12, 13}));
    const Rect* r = Main()->columnRects;
    EXPECT_EQ(r[1].left, 16);
    // A typed width of 0 still leaves the column 1 wide, and a typed 3 comes out as 6.
    EXPECT_EQ(r[2].right - r[2].left, 1);
    EXPECT_EQ(r[9].right - r[9].left, 6);
    // The first movable column begins where column 3 ends, so the narrowed column 2 leaves no gap
    // behind it.
    EXPECT_EQ(r[7].left, r[3].right);
    // Later: the column at place 4 typed to 7, taken by OK while still being edited.
    gSteps.push_back([](DialogRef d) { ClickItem(d, 20 + 2 * 7); });
    gSteps.push_back([](DialogRef d) {
        Put(d, 34, "7");
        ClickItem(d, 1);
    });
    EXPECT_EQ(SetUpQM(Main()), 1);
    EXPECT_EQ(Order(), (std::vector<int16_t>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST_F(QuoteMonitorSetUp, RefusesAPlaceOutsideTheRangeAndCancelRestores) {
    std::string shown;
    gSteps.push_back([](DialogRef d) { ClickItem(d, 28); });
    // Item 28 is the place of column 4. 14 is one past the last place, so leaving the field for
    // item 30 must bring the old 4 back.
    gSteps.push_back([](DialogRef d) {
        Put(d, 28, "14");
        ClickItem(d, 30);
    });
    gSteps.push_back([&](DialogRef d) {
        shown = Text(d, 28);
        ClickItem(d, 3);
    });  // the default layout
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });
    EXPECT_EQ(SetUpQM(Main()), 0);
    EXPECT_EQ(shown, "4");
    // The default layout had already been chosen in the dialog, so equality over the whole array
    // shows that Cancel undid that too.
    EXPECT_EQ(std::memcmp(before, Main()->columnRects, sizeof before), 0);
}
}  // namespace

namespace {
TEST_F(QuoteMonitorSetUp, LiveShowsFifteenColumns) {
    g.quoteMonitorOn = 1;
    g.listColumnCount = 13;
    // The rectangles are laid out again once the quote monitor is on. The column count set to 13
    // must then come out as 15.
    ResetDefaultRects(Main());
    bool shown = false;
    std::string last;
    gSteps.push_back([&](DialogRef d) {
        shown = !KWIsDialogItemHidden(d, 17) && !KWIsDialogItemHidden(d, 18) && !KWIsDialogItemHidden(d, 51);
        last = Text(d, 18);
        Grab(d, "dialog138_setup_live.png");
        ClickItem(d, 2);
    });
    EXPECT_EQ(SetUpQM(Main()), 0);
    EXPECT_TRUE(shown);
    Str255 label;
    GetColumnLabel(true, 15, label);
    EXPECT_EQ(last, PString(label));
    EXPECT_EQ(g.listColumnCount, 15);
    g.quoteMonitorOn = 0;
}

TEST_F(FeedSettings, LiveMenuOpensTheSettings) {
    KWFSSpecFromPath(home.Path("Server"), &g.feedSettingsSpec);
    FSpCreateResFile(&g.feedSettingsSpec, FOUR_CC("KSWV"), FOUR_CC("rsrc"), 0);
    struct Row {
        int16_t item;
        int16_t dialogItems;
    };
    // The number of items in the dialog tells which one the command opened. Each is cancelled
    // through item 2, and the command must still return noErr.
    for (const Row& row : {Row{kLiveServerItem, 27}, Row{kLiveTickerItem, 18}, Row{kLiveServerNameItem, 4},
                           Row{kLiveIntradayDaysItem, 4}}) {
        int16_t count = 0;
        gSteps.push_back([&](DialogRef d) {
            count = CountDITL(d);
            ClickItem(d, 2);
        });
        EXPECT_EQ(HandleLiveMenu(row.item), noErr);
        EXPECT_EQ(count, row.dialogItems) << row.item;
    }
}
}  // namespace

namespace {
// The tracking hook captures nothing, so the choice it returns has to live outside the test.
int16_t gPlacementChoice = 0;

TEST_F(FeedSettings, PlacementPreviewsWhileLiveAndCancelPutsTheTickerBack) {
    g.generalPrefs.tickerPlacement = 1;
    ASSERT_NE(SetTickerWindow(), nullptr);
    g.quoteMonitorOn = 1;
    KWSetControlTrackHook([](ControlRef, ControlPartCode) { return gPlacementChoice; });
    gPlacementChoice = 2;
    Rect preview{}, after{};
    // Item 16 is the placement control, and the hook answers for the user with 2, the top. The
    // next step finds the ticker already at 22, before any OK.
    gSteps.push_back([](DialogRef d) { ClickItem(d, 16); });
    gSteps.push_back([&](DialogRef d) {
        GetWindowBounds(g.tickerWindow, kWindowContentRgn, &preview);
        ClickItem(d, 2);
    });
    EXPECT_FALSE(SetTicker());
    GetWindowBounds(g.tickerWindow, kWindowContentRgn, &after);
    EXPECT_EQ(preview.top, 22);
    // Cancel has to move the window back, not only leave the preference at 1: 768 - 27 is the top
    // it had before the preview.
    EXPECT_EQ(after.top, 768 - 27);
    EXPECT_EQ(g.generalPrefs.tickerPlacement, 1);
    g.quoteMonitorOn = 0;
    CloseTickerTape();
}
}  // namespace
