#pragma once
// Test doubles of the social layer for the page tests: handlers of "facebook" and "twitter"
// whose connection the test chooses, and a manager that keeps the requests it is given.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/SocialHandler.h"
#include "online/SocialManager.h"

// The networks the fake handlers report connected (cleared by each test's set-up).
inline std::vector<std::string>& fakeSocialConnected() {
    static std::vector<std::string> names;
    return names;
}

class FakeSocialHandler : public SocialHandler {
public:
    explicit FakeSocialHandler(std::string name) : name_(std::move(name)) {}
    std::string getName() const override { return name_; }
    bool isConnected() const override {
        const std::vector<std::string>& connected = fakeSocialConnected();
        return std::find(connected.begin(), connected.end(), name_) != connected.end();
    }
    std::string getDataString(const std::string&) const override { return std::string(); }

private:
    std::string name_;
};

// The device's handler creator: fakes of "facebook" and "twitter", none of another network.
inline SocialHandler* createFakeSocialHandler(const std::string& name) {
    if (name == "facebook" || name == "twitter") return new FakeSocialHandler(name);
    return nullptr;
}

// Keeps the action of every request queued.
class RecordingSocialManager : public SocialManager {
public:
    void enqueue(SocialHandler* handler) override {
        std::unique_ptr<SocialHandler> owned(handler);
        sent.push_back(owned->getAction());
    }
    std::vector<SocialAction> sent;
};
