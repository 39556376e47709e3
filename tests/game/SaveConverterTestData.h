#pragma once
// The package list the save-converter tests convert into: main_1 -> main_2 -> side (a puzzle)
// -> main_3 -> main_4; three quests and two mini games, each with the elements a to e and the
// start elements a and b. The old-save fuzz target makes a smaller list of its own from the
// same episodes.
#include <fstream>
#include <string>

#include "core/FactoryObject.h"
#include "screens/TutorialCondition.h"

namespace convtest {

// A tutorial kind without steps of its own that a skip finishes.
class FixtureTutorial : public TutorialCondition {
public:
    void finish() override { state_ = kFinished; }

protected:
    void step() override {}
};

inline const char* const kElements =
    "<Elements><Element group='g'>a</Element><Element group='g'>b</Element><Element group='g'>c</Element>"
    "<Element group='g'>d</Element><Element group='h'>e</Element></Elements>";

inline std::string episode(const std::string& save, const std::string& type, const std::string& actions = "") {
    return "<Episode version='2'><GameType>" + type +
           "</GameType><Elements>elements.xml</Elements><Reactions type='csv'>reactions.csv</Reactions><Save>" +
           save + "</Save><Start><Element>a</Element><Element>b</Element></Start><Actions>" + actions +
           "</Actions></Episode>";
}

// The introduction every main episode and quest of the fixture has.
inline const char* const kIntro =
    "<Condition class='initial' id='intro' cmd='show_teaser' param='T'>"
    "<Action cmd='open_element' param='c'/><Action cmd='show_layout' param='Groups'/></Condition>"
    "<Condition class='fixture_tutorial' id='tutorial'/>";

inline void writeDataFile(const std::string& folder, const std::string& name, const std::string& text) {
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
}

// Writes the package list "tessel_zorvan.xml" and its files into an existing folder.
inline void writeGameData(const std::string& folder) {
    auto write = [&folder](const std::string& name, const std::string& text) { writeDataFile(folder, name, text); };
    write("elements.xml", kElements);
    write("reactions.csv", "a,b,c\na,c,d\nc,d,e\n");
    write("tessel_zorvan.xml",
              "<Game><Package name='main_1' file='m1.xml' next='main_2'/>"
              "<Package name='main_2' file='m2.xml' next='side'/>"
              "<Package name='side' file='side.xml' next='main_3'/>"
              "<Package name='main_3' file='m3.xml' next='main_4'/>"
              "<Package name='main_4' file='m4.xml'/>"
              "<Package name='quest_1' file='q1.xml'/><Package name='quest_2' file='q2.xml'/>"
              "<Package name='quest_3' file='q3.xml'/>"
              "<Package name='matchtrix' file='mt.xml'/><Package name='bejoined' file='bj.xml'/></Game>");
    write("m1.xml",
              episode("m1_save.xml", "main",
                      std::string(kIntro) +
                          "<Condition class='all_elements' id='check_finish' cmd='unlock' param='quest_2'>"
                          "<Action cmd='complete'/></Condition>"));
    write("m2.xml", episode("m2_save.xml", "main", kIntro));
    write("side.xml", episode("side_save.xml", "puzzle", kIntro));
    write("m3.xml", episode("m3_save.xml", "main", "<Condition class='initial' id='intro' cmd='show_teaser'/>"));
    write("m4.xml", episode("m4_save.xml", "main", kIntro));
    for (const char* n : {"1", "2", "3"})
        write(std::string("q") + n + ".xml", episode(std::string("q") + n + "_save.xml", "quest", kIntro));
    write("mt.xml", episode("mt_save.xml", "minigame"));
    write("bj.xml", episode("bj_save.xml", "minigame"));
}

inline void registerFixtureTutorial() { IM_REGISTER_CLASS("fixture_tutorial", FixtureTutorial); }

}  // namespace convtest
