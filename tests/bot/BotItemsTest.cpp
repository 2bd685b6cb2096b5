// The bot's items in the hunted school: the chocolate when it is out of breath with the teacher
// after it, the soda when the teacher stands close and in sight (it turns to face it first), the
// alarm clock when the teacher comes near; each used by the slot's number key and a right click.
#include "Fixture.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/bot/AutoplayBot.h"
#include "src/game/GameControllerScript.h"
#include "src/game/TeacherLink.h" // the alarm clock's header needs it whole
#include "src/player/PlayerScript.h"
#include "src/world/AlarmClockScript.h"
#include "src/world/BsodaSparyScript.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Installed {
    Installed() { AutoplayBot::Install(); }
    ~Installed() { AutoplayBot::Uninstall(); }
};

} // namespace

TEST(AutoplayBotItems, UsesWhatItCarriesWhenTheTeacherComes) {
    ASSERT_TRUE(std::filesystem::exists(vtest::Fixture::contentDir() + "/scenes/School.json"));
    struct Case {
        Item item;
        float teacherAhead; // units in front of the player the teacher stands still
        bool outOfBreath;
        const char* line;
    };
    const Case cases[] = {
        {Item::Chocolate, 20, true, "autoplay: uses the Çikolata (out of breath)"},
        {Item::Soda, 8, false, "autoplay: uses the KelBacak Kola (the teacher is close)"},
        {Item::AlarmClock, 20, false, "autoplay: uses the Alarmlı Saat (the teacher is near)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Items::DisplayName(c.item));
        vtest::Fixture f;
        Installed on;
        ASSERT_TRUE(f.LoadScene("School"));
        f.Step();
        auto* gc = FindObjectOfType<GameControllerScript>();
        auto* player = FindObjectOfType<PlayerScript>();
        ASSERT_NE(gc, nullptr);
        ASSERT_NE(player, nullptr);
        gc->ActivateSpoopMode();
        gc->CollectItem(Item::Key); // the item to use is not in the selected slot
        gc->CollectItem(c.item);
        auto* agent = gc->morvo->GetComponent<NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        // The teacher waits down the hall ahead, sideways of the bot's first way.
        const Vector3 p = player->transform().position();
        agent->Warp(Vector3(p.x + c.teacherAhead, 0, p.z));
        agent->speed = 0;
        bool used = false;
        for (int i = 0; i < 120 && !used; ++i) {
            if (c.outOfBreath) player->stamina = 0;
            f.Step();
            used = gc->item[1] == Item::Nothing;
        }
        EXPECT_TRUE(used) << "the item is still in its slot";
        EXPECT_TRUE(f.LogContains(c.line)) << c.line;
        EXPECT_EQ(gc->item[0], Item::Key) << "only the item meant was used";
        EXPECT_EQ(gc->itemSelected, 1) << "chosen by its number key";
        if (c.item == Item::Chocolate) {
            EXPECT_GT(player->stamina, player->maxStamina);
        } else if (c.item == Item::Soda) {
            EXPECT_FALSE(FindObjectsOfType<BsodaSparyScript>().empty()) << "no soda jet";
        } else {
            EXPECT_FALSE(FindObjectsOfType<AlarmClockScript>().empty()) << "no clock set down";
        }
        EXPECT_FALSE(player->gameOver);
    }
}
