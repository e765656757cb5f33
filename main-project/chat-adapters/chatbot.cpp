#include "chat-adapters/chatbot.h"

#include "chat-adapters/virtualuser.h"

namespace Qiv {
namespace CA {

VirtualUser::~VirtualUser() = default;

Chatbot::Chatbot(QObject *parent) : QObject(parent) { }

Chatbot::~Chatbot() = default;

} // namespace CA
} // namespace Qiv
