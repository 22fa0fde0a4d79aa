#pragma once

#include <QByteArray>

#include <chrono>
#include <optional>

class ReadAhead;
class TServerMethods1;

// What a worker made of one request frame, for the network thread to carry out.
struct RequestOutcome
{
    QByteArray replyFrame; // empty when the request is to run again later
    // The request could not be read, or the session ends with this answer: close after the reply.
    bool closeConnection = false;
    bool passwordAccepted = false; // the session's gate after the request
    bool loggedIn = false; // an operator is logged in on the session after the request
    std::optional<std::chrono::steady_clock::time_point> retryAt;
    QByteArray retryPayload; // with retryAt: the request to run again
};

// Runs one request frame on a worker thread: reads the JSON, runs the method on the session and
// encodes the reply. Bad JSON or a message of the wrong shape gets an error reply and closes the
// connection; anything a method throws becomes the framework's error reply. The frame's bytes are
// released as soon as they are read (the caller passes its only copy), the request's once the method
// has answered.
// A request of a method that groups its requests (TServerMethods1::MethodInfo::commitGroup) takes the requests of
// the same method that `following` already holds behind it into its group, as long as they come one after the other
// (up to a number of them and a time); the replies of the group go out together, in order, once it has committed.
RequestOutcome runRequest(TServerMethods1 &session, QByteArray payload, ReadAhead *following = nullptr);
