#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Anything that sends requests through the link receives their answers here.
// ResponseStr is the packet without its delimiter; ErrorStr is empty on success,
// otherwise one of the link's messages and ResponseStr is empty. IDnum is handed
// back exactly as the requester passed it.
class InputSocketTarget
{
  public:
    InputSocketTarget() = default;
    InputSocketTarget(const InputSocketTarget &) : life_(std::make_shared<char>(0)) {}
    InputSocketTarget &operator=(const InputSocketTarget &) { return *this; }
    virtual ~InputSocketTarget() = default;

    virtual void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) = 0;

    // Expires when the object is destroyed, so the link never calls a requester
    // that went away while its requests were still pending.
    std::weak_ptr<void> LifeToken() const { return life_; }

  private:
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};
