// The table from events to statistics: one case per row (and per way a row reads its data),
// the statistic each queues with its amount as it would go on the wire (rows marked as
// encoded arrive encoded twice), rows that send nothing without their data, the purchase as a
// form post, and the subscriptions made anew by a second init.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SourcePaths.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "game/Achievements.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "gui/Widget.h"
#include "online/FeaturedManager.h"
#include "online/StatisticsEventListener.h"
#include "online/StatisticsManager.h"

namespace {

// Keeps the events meant for the device's own log, so a test can tell them from the statistics
// that go to the manager's queue.
class StatisticsListenerDevice : public Device {
public:
    void logEvent(const std::string& name, const std::map<std::string, std::string>& params) override {
        logged.emplace_back(name, params);
    }
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> logged;
};

// What the rows of one test share: an application with the demo games (the main game
// current), the hint commodity, and a manager that sends nothing.
struct StatisticsListenerWorld {
    // The device and the application are registered before the config, the games and the manager
    // are built on them. The listener is connected last, so nothing that happens during the setup
    // is queued as a statistic.
    StatisticsListenerWorld() {
        Device::setInstance(&device);
        app.setDocumentRoot(dir.file("temp"));
        Application::setInstance(&app);
        std::unique_ptr<Config> store(new Config());
        // The config and the queue file both lie in the temporary folder, so each world starts
        // without the state of an earlier one.
        store->setWritablePath(dir.file("temp/config.txt"));
        app.setConfig(std::move(store));
        GameModule& game = GameModule::of(app);
        // "hint1" is the commodity that the rows about hints, shop items and artifacts send.
        game.getCommodities().loadText("<Commodities><Commodity name='hint1'/><Commodity name='mana'/></Commodities>",
                                       "test");
        GameFlow& flow = game.getGameFlow();
        // The games come from the project's real data file. The names used in the rows, such as
        // puzzle_snow, quest_lost and main_game_2, have to exist there.
        flow.init(std::string(QZ_SOURCE_DIR) + "/data/tessel_zorvan.xml");
        flow.createGames();
        // The current game decides the amount of the completion and progress rows, so those expect
        // main_game_1 even when another game is the one completed.
        flow.setCurrentGame("main_game_1");
        // The sender answers false for each form, so the statistics stay in the queue, where
        // queuedForms() can read them.
        manager.reset(new StatisticsManager(&app, dir.file("temp/statistics.xml"),
                                            [](const ofxHttpForm&) { return false; }));
        StatisticsEventListener::instance().init(manager.get());
    }
    ~StatisticsListenerWorld() {
        // The listener is a singleton that outlives this world. It has to let go of the manager
        // first, or a later event would reach a deleted object.
        StatisticsEventListener::instance().release(manager.get());
        manager.reset();
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }
    Commodity* hint() { return GameModule::of(app).getCommodities().get("hint1"); }
    Game* game(const std::string& name) { return GameModule::of(app).getGameFlow().getGame(name); }

    // Members are destroyed in reverse order, so the folder goes last, after the application and
    // the manager that use files in it.
    TempDir dir;
    StatisticsListenerDevice device;
    Application app;
    std::unique_ptr<StatisticsManager> manager;
};

// The event and amount of a queued action, as they stand in it (the amount as sent).
std::pair<std::string, std::string> statisticOf(const ofxHttpForm& form) {
    const std::string& action = form.action;
    // The first occurrence of each marker counts, and the amount runs to the end of the action.
    // For "&event=STAT_HINT_USE&amount=hint1" the result is STAT_HINT_USE and hint1. The offsets 7
    // and 8 are the lengths of the two markers.
    const std::size_t event = action.find("&event=");
    const std::size_t amount = action.find("&amount=");
    // An action without both parts gives two empty strings, which match no row, so the comparison
    // fails instead of reading out of range.
    if (event == std::string::npos || amount == std::string::npos) return {};
    return {action.substr(event + 7, amount - event - 7), action.substr(amount + 8)};
}

bool postText(const char* name, void* sender, const std::string& text) {
    // The event carries only the address of the text, which is valid for the length of this call.
    return EventDispatcher::instance().post(name, sender, &text);
}

bool postJson(const char* name, void* sender, const std::string& json) {
    // The same event names can carry JSON instead of a plain pointer, so the listener has to look
    // at the kind of event before it reads the data.
    JEvent event(name, sender, json);
    return EventDispatcher::instance().dispatch(&event);
}

using StatisticsPoster = std::function<void(StatisticsListenerWorld&)>;

// One event and the statistic expected from it. The post function gets the world as an argument
// because the table is built before any world exists.
struct StatisticsRow {
    const char* what;
    StatisticsPoster post;
    const char* stat;  // null: nothing is sent
    // Written as it stands in the queued action, already encoded. The word PROGRESS is a marker
    // that the test replaces with a percentage.
    std::string amount;
};

// GoogleTest finds this by argument lookup and prints the row's description when a case fails,
// instead of the raw bytes of the struct.
void PrintTo(const StatisticsRow& row, std::ostream* out) { *out << row.what; }

void post(const char* name) { EventDispatcher::instance().post(name, nullptr); }

// The sender of an event is a plain void pointer, so these names are arrays that are not const.
// For event_common_send_stat_cstring the sender is the name of the statistic itself; for the
// artifact attempt it is the name put before the parts.
char kCustomName[] = "STAT_CUSTOM";
char kArtifactName[] = "stone";

std::vector<StatisticsRow> statisticsRows() {
    const auto none = [](const char* name) { return [name](StatisticsListenerWorld&) { post(name); }; };
    // The value is taken and captured by copy, because the poster runs long after this function
    // has returned.
    const auto text = [](const char* name, std::string value) {
        return [name, value](StatisticsListenerWorld&) { postText(name, nullptr, value); };
    };
    // Numbers are posted as int64_t. Several rows turn on the value: a power of 0 queues the
    // depleted statistic and 3 queues nothing, while a mana reward or bonus of 0 is dropped.
    const auto number = [](const char* name, int64_t value) {
        return [name, value](StatisticsListenerWorld&) { EventDispatcher::instance().post(name, nullptr, value); };
    };
    const auto hint = [](const char* name) {
        return [name](StatisticsListenerWorld& world) {
            // The commodity is looked up when the row runs, since it belongs to that row's world.
            // The cast hands over the base class pointer, whose address can differ from that of
            // the Commodity.
            EventDispatcher::instance().post(name, nullptr, static_cast<im::FactoryObject*>(world.hint()));
        };
    };
    const auto game = [](const char* name, const char* gameName) {
        return [name, gameName](StatisticsListenerWorld& world) {
            // The game is wrapped as a record, and its kind selects the statistic: the same event
            // gives STAT_PUZZLE_COMPLETE, STAT_QUEST_COMPLETE or STAT_MAIN_COMPLETE.
            EventDispatcher::instance().post(name, nullptr, eventRecord(world.game(gameName)));
        };
    };
    const std::string progress = "PROGRESS";  // filled in by the test from the current game
    // Encoding once turns a space into %20; encoding again turns that percent sign into %25, so "a
    // b" becomes "a%20b" and then "a%2520b". In "EN->RU" only the > is changed, to %3E and then
    // %253E. Plain names such as hint1 look the same either way. Rows without data matter as much
    // as the others: some events then queue their statistic with an empty amount, others queue
    // nothing.
    return {
        {"a statistic of its own, its text encoded twice",
         [](StatisticsListenerWorld&) { postText("event_common_send_stat_cstring", kCustomName, "a b"); },
         "STAT_CUSTOM", "a%2520b"},
        {"a statistic of its own without text",
         [](StatisticsListenerWorld&) { EventDispatcher::instance().post("event_common_send_stat_cstring", kCustomName); },
         "STAT_CUSTOM", ""},
        {"a statistic of its own without name", text("event_common_send_stat_cstring", "x"), nullptr, ""},
        {"a statistic of its own from layout data (the sender is a widget)",
         [](StatisticsListenerWorld&) { postJson("event_common_send_stat_cstring", kCustomName, "{}"); }, nullptr, ""},
        {"launch", none("event_application_launch"), "STAT_APPLICATION_LAUNCH", ""},
        {"return", none("event_application_return"), "STAT_APPLICATION_RETURN", ""},
        {"social network connected", text("event_stat_social_net_connected", "facebook"), "STAT_SOCIAL_NET_CONNECTED",
         "%257B%2520%2522facebook%2522%2520%253A%2520%2522%2522%2520%257D"},
        {"social network connected without data", none("event_stat_social_net_connected"), nullptr, ""},
        {"shop open", none("event_shop_open"), "STAT_SHOP_OPEN", ""},
        {"shop item click", text("event_shop_item_click", "hint 1"), "STAT_SHOP_ITEM_CLICK", "hint%25201"},
        {"shop item click without data", none("event_shop_item_click"), "STAT_SHOP_ITEM_CLICK", ""},
        {"shop item bought", hint("event_shop_item_buy"), "STAT_SHOP_ITEM_BUY", "hint1"},
        {"shop item bought without data", none("event_shop_item_buy"), "STAT_SHOP_ITEM_BUY", ""},
        {"shop purchase statistic (encoded once)",
         text("event_shop_item_buy_statistic", "hint1&free_mana=150&paid_mana=0&unlimited_mana=0"),
         "STAT_SHOP_ITEM_BUY_STATISTIC", "hint1%26free_mana%3D150%26paid_mana%3D0%26unlimited_mana%3D0"},
        {"shop purchase statistic without its text", none("event_shop_item_buy_statistic"),
         "STAT_SHOP_ITEM_BUY_STATISTIC", ""},
        {"shop item sold", hint("event_shop_item_sold"), "STAT_SHOP_ITEM_SOLD", "hint1"},
        {"in-app click", text("event_inapp_click", "pack 1"), "STAT_INAPP_CLICK", "pack%25201"},
        {"in-app offer click", text("event_inapp_offer_click", "a b"), "STAT_INAPP_OFFER_CLICK", "a%2520b"},
        {"hint used", hint("event_hint_use"), "STAT_HINT_USE", "hint1"},
        {"hint used without data", none("event_hint_use"), "STAT_HINT_USE", ""},
        {"facebook", none("event_facebook_click"), "STAT_FACEBOOK_CLICK", ""},
        {"twitter", none("event_twitter_click"), "STAT_TWITTER_CLICK", ""},
        {"google plus", none("event_googleplus_click"), "STAT_GOOGLEPLUS_CLICK", ""},
        {"universe click", none("event_tessel_universe_click"), "STAT_UNIVERSE_CLICK", ""},
        {"banner click", text("event_banner_click", "a b"), "STAT_BANNER_CLICK", "a%2520b"},
        {"banner tapped on the featured widget (its id)",
         [](StatisticsListenerWorld&) {
             static FeaturedBanner tapped;
             tapped.id = "spring sale";
             tapped.url = "https://example.org/";
             // The same event as in the row above, with a record instead of a text. The listener
             // has to tell the two apart, and it takes the id of the banner and not its url.
             EventDispatcher::instance().post("event_banner_click", nullptr, eventRecord(&tapped));
         },
         "STAT_BANNER_CLICK", "spring%2520sale"},
        {"review", none("event_review_click"), "STAT_REVIEW_CLICK", ""},
        {"daily bonus without data", none("event_daily_bonus_receive"), "STAT_DAILY_BONUS_RECEIVE", ""},
        {"achievement",
         [](StatisticsListenerWorld&) {
             static Achievement earned;
             // This name is encoded once, so its space becomes %20 and not %2520 as in the banner
             // rows.
             earned.name = "First Steps";
             EventDispatcher::instance().post("event_achievement", nullptr, eventRecord(&earned));
         },
         "STAT_ACHIEVEMENT", "First%20Steps"},
        {"achievement without a name",
         [](StatisticsListenerWorld&) {
             static Achievement nameless;
             // The record is there but its name was never set; an empty name queues nothing,
             // rather than a statistic with an empty amount.
             EventDispatcher::instance().post("event_achievement", nullptr, eventRecord(&nameless));
         },
         nullptr, ""},
        {"artifact list", none("event_artifact_list_open"), "STAT_ARTIFACT_LIST_OPEN", ""},
        {"artifact created", hint("event_artifact_creation"), "STAT_ARTIFACT_CREATION", "hint1"},
        {"artifact attempt, its parts sorted",
         [](StatisticsListenerWorld&) {
             // Given out of order on purpose: the amount has to be stone_air_fire_water, so the
             // same set of parts gives one amount whatever order they were chosen in.
             const std::vector<std::string> parts{"water", "fire", "air"};
             EventDispatcher::instance().post("event_artifact_creation_attempt", kArtifactName, &parts);
         },
         "STAT_ARTIFACT_CREATION_ATTEMPT", "stone_air_fire_water"},
        {"artifact attempt without parts", none("event_artifact_creation_attempt"), "STAT_ARTIFACT_CREATION_ATTEMPT",
         ""},
        {"puzzle open", none("event_puzzle_open"), "STAT_PUZZLE_OPEN", progress},
        {"puzzle undo", none("event_puzzle_undo_use"), "STAT_PUZZLE_UNDO_USE", progress},
        {"quest open", none("event_quest_open"), "STAT_QUEST_OPEN", progress},
        {"a puzzle completed while the main game is current", game("event_game_complete", "puzzle_snow"),
         "STAT_PUZZLE_COMPLETE", "main_game_1"},
        {"a quest completed", game("event_game_complete", "quest_lost"), "STAT_QUEST_COMPLETE", "main_game_1"},
        {"a main episode completed", game("event_game_complete", "main_game_2"), "STAT_MAIN_COMPLETE", "main_game_1"},
        {"a completion without its game", none("event_game_complete"), nullptr, ""},
        {"game reset", game("event_game_reset", "main_game_1"), "STAT_GAME_RESET", "main_game_1"},
        {"a failed reaction goes to the device only",
         [](StatisticsListenerWorld&) { postReactionFailed(nullptr, "{\"element1\":\"fire\",\"element2\":\"ice\"}"); },
         nullptr, ""},
        {"pentagram power 3", number("pentagram_power_changed", 3), nullptr, ""},
        {"pentagram power 0", number("pentagram_power_changed", 0), "STAT_PENTAGRAM_DEPLETED", ""},
        {"pentagram power without data", none("pentagram_power_changed"), nullptr, ""},
        {"mana reward 25", number("event_mana_reward_received", 25), "STAT_MANA_REWARD_RECEIVED", "25"},
        {"mana reward 0", number("event_mana_reward_received", 0), nullptr, ""},
        {"mana bonus 25", number("event_mana_bonus_received", 25), "STAT_MANA_BONUS_RECEIVED", "25"},
        {"mana bonus 0", number("event_mana_bonus_received", 0), nullptr, ""},
        {"mana depleted", none("event_mana_depleted"), "STAT_MANA_DEPLETED", ""},
        {"bank", none("event_bank_open"), "STAT_BANK_OPEN", ""},
        {"kids mode on", number("event_kids_safe_toggle", 1), "STAT_KIDS_SAFE_TOGGLE", "on"},
        {"kids mode off", number("event_kids_safe_toggle", 0), "STAT_KIDS_SAFE_TOGGLE", "off"},
        {"encyclopedia", none("event_encyclopedia_open"), "STAT_ENCYCLOPEDIA_OPEN", ""},
        {"wikipedia", text("event_wikipedia_click", "https://x.example/a b"), "STAT_WIKIPEDIA_CLICK",
         "https%3A%2F%2Fx.example%2Fa%20b"},
        {"wikipedia without data", none("event_wikipedia_click"), nullptr, ""},
        {"teaser watch time",
         [](StatisticsListenerWorld&) {
             static Widget page;
             page.setName("Teaser");
             // The fraction is cut off: 2500.75 gives 2500, where rounding would give 2501. The
             // name before it comes from the sender, so the event sends nothing without its page.
             static double watched = 2500.75;
             EventDispatcher::instance().post("event_teaser_watch_time", &page, eventRecord(&watched));
         },
         "STAT_TEASER_WATCH_TIME", "Teaser_2500"},
        {"teaser watch time without its page", none("event_teaser_watch_time"), nullptr, ""},
        {"language", text("event_change_language", "EN->RU"), "STAT_CHANGE_LANGUAGE", "EN-%253ERU"},
        {"language without its text", none("event_change_language"), "STAT_CHANGE_LANGUAGE", ""},
        {"universe", none("event_open_universe"), "STAT_OPEN_UNIVERSE", ""},
        {"game universe", text("event_open_game_universe", "qx"), "STAT_OPEN_GAME_UNIVERSE", "qx"},
        {"universe banner", text("event_universe_banner_click", "a b"), "STAT_UNIVERSE_BANNER_CLICK", "a%2520b"},
        {"a game unlocked for mana",
         [](StatisticsListenerWorld& world) {
             // Here the game is the sender and not the data, unlike in the completion and reset
             // rows.
             EventDispatcher::instance().post("e_game_unlocked_for_mana", world.game("quest_lost"));
         },
         "STAT_EPISODE_UNLOCKED_FOR_MANA", "quest_lost"},
        {"an unlock without its game", none("e_game_unlocked_for_mana"), nullptr, ""},
        {"options ads", text("event_change_options_ads", "off"), "STAT_CHANGE_OPTIONS_ADS", "off"},
        {"mini game started",
         [](StatisticsListenerWorld&) { postJson("e_start_mini_games", nullptr, "{\"game\":\"matchtrix\"}"); },
         "STAT_START_MINI_GAME", "%257B%2520%2522game%2522%2520%253A%2520%2522matchtrix%2522%2520%257D"},
        {"mini game finished",
         [](StatisticsListenerWorld&) { postJson("e_finish_mini_games", nullptr, "{\"game\":\"matchtrix\"}"); },
         "STAT_FINISH_MINI_GAME", "%7B%20%22game%22%20%3A%20%22matchtrix%22%20%7D"},
        {"first episode", none("event_episode_1_click"), "STAT_EPISODE_1_CLICK", ""},
        {"main menu shown", none("event_main_menu_didappear"), "STAT_MAIN_MENU_DIDAPPEAR", ""},
        {"play", none("event_play_click"), "STAT_PLAY_CLICK", ""},
        {"teaser shown", none("event_teaser_shown"), "STAT_TEASER_SHOWN", ""},
        {"tutorial", none("event_tutorial_complete"), "STAT_TUTORIAL_COMPLETE", ""},
        {"pentagram box",
         [](StatisticsListenerWorld&) {
             // Joined by a comma in the order given, "open,buy", and encoded once. Unlike the
             // parts of an artifact, this list is not sorted.
             const std::vector<std::string> list{"open", "buy"};
             EventDispatcher::instance().post("event_messagebox_pentagram_open", nullptr, &list);
         },
         "STAT_MESSAGEBOX_PENTAGRAM_OPEN", "open%2Cbuy"},
        {"pentagram box without its list", none("event_messagebox_pentagram_open"), "STAT_MESSAGEBOX_PENTAGRAM_OPEN", ""},
        {"ads button", text("event_ads_button_press", "video"), "STAT_ADS_BUTTON_PRESS", "video"},
        {"ads callback", text("event_ads_button_callback", "done"), "STAT_ADS_BUTTON_CALLBACK", "done"},
        {"fortune spin", text("event_fortune_spin", "spin_free"), "STAT_FORTUNE_SPIN", "spin_free"},
        {"fortune action", text("event_fortune_action", "{\"a\":1}"), "STAT_FORTUNE_ACTION", "%7B%22a%22%3A1%7D"},
        {"video action", text("event_ads_action_static", "STAT_VIDEO_ACTION"), "STAT_VIDEO_ACTION", "open"},
        {"offer action", text("event_ads_action_static", "STAT_OFFER_ACTION"), "STAT_OFFER_ACTION", "open"},
        {"another action", text("event_ads_action_static", "STAT_OTHER"), nullptr, ""},
    };
}

class StatisticsListenerRows : public ::testing::TestWithParam<StatisticsRow> {};

}  // namespace

TEST_P(StatisticsListenerRows, QueueTheirStatisticWithItsAmount) {
    // A new world for each row starts with an empty queue, so whatever is found there comes from
    // this row's event.
    StatisticsListenerWorld world;
    const StatisticsRow& row = GetParam();
    std::string amount = row.amount;
    if (amount == "PROGRESS") {
        // The percentage depends on the game data, so it is worked out here from the current game.
        // The division drops the remainder: 1 of 3 gives 100 / 3 = 33. The check before it keeps
        // the divisor above zero.
        const std::pair<int32_t, int32_t> counts = world.game("main_game_1")->getProgress(false, false, false);
        ASSERT_GT(counts.second, 0);
        amount = std::to_string(counts.first * 100 / counts.second);
    }
    row.post(world);
    const std::vector<ofxHttpForm> forms = world.manager->queuedForms();
    if (!row.stat) {
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(forms.empty()) << statisticOf(forms.front()).first;
        return;
    }
    // Exactly one form: an event must not be counted twice, and the check has to stop the test
    // before forms[0] is read.
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(statisticOf(forms[0]), std::make_pair(std::string(row.stat), amount));
    // An ordinary statistic carries everything in its action and has no form fields; the purchase
    // test below expects 2 here instead.
    EXPECT_EQ(forms[0].method, 1);
    EXPECT_TRUE(forms[0].formIds.empty());
}

// The table is built before any test runs, which is why its posters may not touch the application
// or the games until they are called.
INSTANTIATE_TEST_SUITE_P(EveryRow, StatisticsListenerRows, ::testing::ValuesIn(statisticsRows()),
                         [](const ::testing::TestParamInfo<StatisticsRow>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so other characters become underscores. The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             // The index keeps names unique when two descriptions become the same
                             // text after the replacement.
                             return name + "_" + std::to_string(info.index);
                         });

TEST(StatisticsEventListener, AFailedReactionIsLoggedWithTheDeviceAndTheDailyBonusTravelsAsJson) {
    StatisticsListenerWorld world;
    postReactionFailed(nullptr, "{\"element1\":\"fire\",\"element2\":\"ice\"}");
    ASSERT_EQ(world.device.logged.size(), 1u);
    EXPECT_EQ(world.device.logged[0].first, "STAT_REACTION_FAILED");
    // The values of element1 and element2 are joined by an underscore into a single parameter.
    EXPECT_EQ(world.device.logged[0].second, (std::map<std::string, std::string>{{"elements", "fire_ice"}}));

    BonusPack pack;
    pack.name = "daily 1";
    EventDispatcher::instance().post("event_daily_bonus_receive", nullptr, eventRecord(&pack));
    // The failed reaction above left nothing here, so the one form is the bonus.
    const std::vector<ofxHttpForm> forms = world.manager->queuedForms();
    ASSERT_EQ(forms.size(), 1u);
    const std::string amount = statisticOf(forms[0]).second;
    // rfind with position 0 tests for a prefix. %257B is an opening brace encoded twice, which
    // shows that the amount is a JSON object; the name inside it is encoded in the same way.
    EXPECT_EQ(amount.rfind("%257B", 0), 0u) << amount;
    EXPECT_NE(amount.find("daily%25201"), std::string::npos) << amount;
}

TEST(StatisticsEventListener, APurchaseIsAFormPostWithTheTicketOnlyWhenThereIsOne) {
    StatisticsListenerWorld world;
    // The ticket holds a space and a slash to show that its value is encoded once before it is
    // stored: "T 1/2" becomes T%201%2F2. Only the id goes into the amount.
    JEvent withTicket("event_inapp_buy", nullptr, "{\"id\":\"pack_1\",\"ticket\":\"T 1/2\"}");
    EventDispatcher::instance().dispatch(&withTicket);
    // An empty ticket counts as none. The statistic is still queued with the same method, but
    // without the field.
    JEvent without("event_inapp_buy", nullptr, "{\"id\":\"pack_2\",\"ticket\":\"\"}");
    EventDispatcher::instance().dispatch(&without);
    const std::vector<ofxHttpForm> forms = world.manager->queuedForms();
    // Both purchases stay in the queue in the order they were dispatched, which the indexes below
    // rely on.
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(statisticOf(forms[0]), std::make_pair(std::string("STAT_INAPP_BUY"), std::string("pack_1")));
    EXPECT_EQ(forms[0].method, 2);
    EXPECT_EQ(forms[0].formIds, (std::vector<std::string>{"ticket"}));
    EXPECT_EQ(forms[0].formValues, (std::vector<std::string>{"T%201%2F2"}));
    EXPECT_EQ(statisticOf(forms[1]).second, "pack_2");
    EXPECT_EQ(forms[1].method, 2);
    EXPECT_TRUE(forms[1].formIds.empty());
}

TEST(StatisticsEventListener, ASecondInitSendsEachStatisticOnceAndNoEventIsConsumed) {
    StatisticsListenerWorld world;
    // The world has already called init once, so the next line makes the third call. If
    // subscriptions added up, the single click below would be queued more than once.
    StatisticsEventListener::instance().init(nullptr);
    StatisticsEventListener::instance().init(world.manager.get());
    // A result of false means that no listener consumed the event, so statistics do not keep it
    // from other listeners.
    EXPECT_FALSE(EventDispatcher::instance().post("event_play_click", nullptr));
    EXPECT_EQ(world.manager->queueSize(), 1u);
    // released: it hears nothing more
    StatisticsEventListener::instance().release(world.manager.get());
    // After the release the event is still posted, but the queue stays at one. The world's
    // destructor releases the same manager again, so release has to accept a manager it has
    // already let go.
    EventDispatcher::instance().post("event_play_click", nullptr);
    EXPECT_EQ(world.manager->queueSize(), 1u);
    EXPECT_EQ(StatisticsEventListener::instance().getManager(), nullptr);
}
