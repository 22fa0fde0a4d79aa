#pragma once

#include <QMetaType>

#include <libpq-fe.h>

// The types of the PostgreSQL driver's native handles (a connection's, a query result's), as the driver declares them.
Q_DECLARE_OPAQUE_POINTER(PGconn *)
Q_DECLARE_OPAQUE_POINTER(PGresult *)
