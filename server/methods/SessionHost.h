#pragma once

#include "Database.h"

#include <QString>

struct CompanyInfo;

// What the remote methods need of the server program around them. The program implements it; the method
// layer knows nothing else of the program.
class SessionHost
{
public:
    virtual ~SessionHost() = default;

    // The code a client presents to XT_CheckSrvState.
    virtual QString clientPassword() const = 0;
    virtual bool serviceRunning() const = 0;
    virtual int buildStamp() const = 0;
    // The account-set schema version this build requires.
    virtual int schemaVersion() const = 0;
    virtual CompanyInfo company() const = 0;
    virtual ConnectionSettings systemDatabase() const = 0;
    // What a session's statements may take: their time limit and the size of their results.
    virtual StatementLimits statementLimits() const = 0;
    // The server's home folder: stored files whose kind has no folder setting are kept in its MyFile/.
    virtual QString homeFolder() const = 0;
    // The largest file a client may store.
    virtual qint64 maxFileBytes() const = 0;
    // The rows one operator may keep in each table of his screen settings.
    virtual int maxSettingsRows() const = 0;
    // The call rows one operator may keep in the call log.
    virtual int maxCallRows() const = 0;
};
