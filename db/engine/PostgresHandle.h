#pragma once

#include <QMetaType>

#include <libpq-fe.h>

// The type of the PostgreSQL driver's native handle, as the driver declares it.
Q_DECLARE_OPAQUE_POINTER(PGconn *)
