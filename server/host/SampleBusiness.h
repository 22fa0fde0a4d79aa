#pragma once

#include <QString>

#include <functional>

class SessionHost;

// A month of business in a new account set, for a new user to try the system on: directories (departments, stores,
// a cash account, customers, manufacturers, goods) and the bills of the last thirty days (purchases and sales
// audited or pending, a return, repairs and installations at every state), each made as a client makes it, through
// the server's own methods as the administrator. Nothing is written around them, so that every posting is the one
// the business makes.
class SampleBusiness
{
public:
    // Progress: what is being made, as a short text.
    using Progress = std::function<void(const QString &step)>;

    // Fills the set `accountSetId` of the host's system database, logged in as the administrator with `password`.
    // Empty when everything was made; otherwise the first refusal or error, with what it stopped at.
    static QString fill(const SessionHost &host, int accountSetId, const QString &password, const Progress &progress);
};
