// The open company database: the handle, the current index, the room left.
#include "company/companydb.h"

#include "company/nameindex.h"
#include "console/keys.h"
#include "company/record.h"
#include "storage/database.h"

namespace vx {

int dbhandle = 0;
int curindex = 0;
int32_t roomleft = 0;

int companyopen(const char* base) {
  nameorderon();
  dbhandle = btOpen(base);
  if (dbhandle != 0 && btRecLen(dbhandle) != static_cast<int>(sizeof(CompanyRecord))) {
    btClose(dbhandle);
    dbhandle = 0;
  }
  curindex = 0;
  return dbhandle != 0 ? 1 : 0;
}

namespace {

void checkpointidle() {
  btSettle();
  ttydropidle(checkpointidle);
}

}  // namespace

void companysettle() {
  btSettleHeaders();
  if (btCheckpointPending()) ttysetidle(checkpointidle, kCheckpointIdleSeconds);
}

int companyclose() {
  const int ok = dbhandle != 0 ? btClose(dbhandle) : 1;
  dbhandle = 0;
  return ok == 1 ? 1 : 0;
}

void companyreset() {
  dbhandle = 0;
  curindex = 0;
  roomleft = 0;
  curcompany = CompanyRecord{};
}

}  // namespace vx
