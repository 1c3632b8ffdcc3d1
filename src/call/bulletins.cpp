#include "call/bulletins.h"

#include "call/call_files.h"
#include "call/door_state.h"
#include "call/text_helpers.h"
#include "records/bulletins.h"

void WriteBulletins(DoorState& st) {
  WriteBulletins(CallFiles(st), {st.Config.AnsiBulletinFile, st.Config.AsciiBulletinFile}, st.Champion,
                 {st.TodayNumber, TodayDay(st)});
}
