/*
 * Sends events from actions and records what a listener hears. Data set by code goes first, then
 * JSON text inside the element, which travels as a JEvent, then the param attribute split into a
 * list of texts. A plain event hands over an untyped pointer, so the listener must be told which
 * kind of payload its test sends.
 */
#include "effects/ActionSendEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/JEvent.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

// Records what each event it hears carried.
class Recorder : public EventListener {
public:
    // listsExpected: plain events carry a list of texts (otherwise only the pointer is kept)
    explicit Recorder(const std::string& name, bool listsExpected = true) : lists(listsExpected) {
        EventDispatcher::instance().addListener(name, this);
    }
    bool onEvent(Event* event) override {
        ++count;
        sender = event->sender();
        // Tested first because a JEvent carries a document, which must not be read as the list of
        // a plain event.
        if (JEvent* j = dynamic_cast<JEvent*>(event)) {
            json = j->document()->getMember("a").asString();
        } else if (event->data()) {
            data = event->data();
            // The pointer comes without a type and the cast cannot check it, so lists has to be
            // off where the payload is something else.
            if (lists) list = *static_cast<std::vector<std::string>*>(event->data());
        }
        return false;
    }
    bool lists;
    int count = 0;
    void* sender = nullptr;
    void* data = nullptr;
    std::string json;
    std::vector<std::string> list;
};

class Payload : public im::FactoryObject {};

}  // namespace

TEST(ActionSendEvent, JsonTextSendsAJEvent) {
    auto send = actionFromXml<ActionSendEvent>("<EfxSendEvent event=\"ase_json\" param=\"x\">{\"a\":1}</EfxSendEvent>");
    ASSERT_TRUE(send);
    Recorder recorder("ase_json");
    runFrames(*send, 1, 16);
    EXPECT_TRUE(send->isFinished());
    EXPECT_EQ(recorder.count, 1);
    // The number 1 is read as text. The param x is not sent, since the element has JSON text.
    EXPECT_EQ(recorder.json, "1");
    EXPECT_EQ(recorder.sender, static_cast<void*>(send.get()));
    EXPECT_TRUE(recorder.list.empty());
}

TEST(ActionSendEvent, PlainParametersSendTheirList) {
    auto send = actionFromXml<ActionSendEvent>("<EfxSendEvent event=\"ase_list\" param=\"play, force;x\" delay=\"0.05\"/>");
    ASSERT_TRUE(send);
    Recorder recorder("ase_list");
    // Two frames make 40 of the 50 ms; the next one reaches 60 and sends.
    runFrames(*send, 2, 20);   // still in its delay
    EXPECT_EQ(recorder.count, 0);
    runFrames(*send, 3, 20);   // sent once, as the delay passes
    EXPECT_EQ(recorder.count, 1);
    // Commas and semicolons both separate the texts, and the blank before force is dropped.
    EXPECT_EQ(recorder.list, (std::vector<std::string>{"play", "force", "x"}));

    // again after a reset
    send->reset();
    runFrames(*send, 3, 20);
    EXPECT_EQ(recorder.count, 2);
}

TEST(ActionSendEvent, DataSetByCodeIsSentAsItIsAndNoNameSendsNothing) {
    auto send = actionFromXml<ActionSendEvent>("<EfxSendEvent event=\"ase_data\">{\"a\":1}</EfxSendEvent>");
    ASSERT_TRUE(send);
    Payload* payload = new Payload();
    // The action's data takes the object over, so the test does not delete it.
    send->data.reset(payload);
    Recorder recorder("ase_data", false);
    runFrames(*send, 1, 16);
    EXPECT_EQ(recorder.count, 1);
    // The inner cast gives the address of the FactoryObject part, as the action holds it. Taken
    // straight from Payload, the address could differ if the class had another layout.
    EXPECT_EQ(recorder.data, static_cast<void*>(static_cast<im::FactoryObject*>(payload)));

    auto unnamed = actionFromXml<ActionSendEvent>("<EfxSendEvent param=\"play\"/>");
    ASSERT_TRUE(unnamed);
    runFrames(*unnamed, 1, 16);
    EXPECT_TRUE(unnamed->isFinished());
}
