#pragma once

// Messages that answer from a script: each expected text gets its answer in turn, and a
// message nobody expected fails the test. whileOpen, when set, runs while a box is "open", for
// what the platform reports meanwhile.

#include "common/Messages.h"

#include <QString>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace toko::testing_support {

class ScriptedMessages : public Messages {
public:
    void expect(const QString &text, MessageAnswer answer = MessageAnswer::Ok)
    {
        m_expected.emplace_back(text, answer);
    }

    std::function<void()> whileOpen;

    MessageAnswer show(const Message &message) override
    {
        m_shown.push_back(message);
        if (whileOpen)
            whileOpen();
        if (m_expected.empty()) {
            ADD_FAILURE() << "unexpected message: " << message.text.toStdString();
            return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
        }
        const auto [text, answer] = m_expected.front();
        m_expected.pop_front();
        EXPECT_EQ(message.text.toStdString(), text.toStdString());
        return answer;
    }

    bool allAnswered() const { return m_expected.empty(); }
    const std::vector<Message> &shown() const { return m_shown; }

private:
    std::deque<std::pair<QString, MessageAnswer>> m_expected;
    std::vector<Message> m_shown;
};

} // namespace toko::testing_support
