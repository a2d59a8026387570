#pragma once

// Records every message box the program asks for, instead of showing it, and answers
// each one: the Yes/No boxes from a queue of answers (No once it is empty, the answer
// that changes nothing), the OK boxes with OK. Installed for its lifetime.
//
//     MessageRecorder messages;
//     messages.answerYesNo({MessageAnswer::No, MessageAnswer::Yes});
//     window.Form_Load();
//     QCOMPARE(messages.texts(), QStringList({...}));

#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QStringList>

#include "platform/MessageBox.h"

namespace quorlane::test {

class MessageRecorder {
public:
    MessageRecorder()
    {
        previous_ = SetMessageHandler([this](const MessageRequest& request) {
            return record(request);
        });
    }
    ~MessageRecorder() { SetMessageHandler(std::move(previous_)); }

    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // The answers for the coming Yes/No boxes, in order.
    void answerYesNo(std::initializer_list<MessageAnswer> answers)
    {
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }

    const std::vector<MessageRequest>& messages() const { return messages_; }
    QStringList texts() const
    {
        QStringList result;
        for (const MessageRequest& message : messages_)
            result << message.text;
        return result;
    }
    void clear() { messages_.clear(); }

private:
    MessageAnswer record(const MessageRequest& request)
    {
        messages_.push_back(request);
        if (request.buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        if (answers_.empty())
            return MessageAnswer::No;
        const MessageAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    MessageHandler previous_;
    std::vector<MessageRequest> messages_;
    std::deque<MessageAnswer> answers_;
};

} // namespace quorlane::test
