#include "call/bulletins.h"

#include "call/call_files.h"
#include "call/door_state.h"
#include "call/text_helpers.h"
#include "records/bulletins.h"

void WriteBulletins(Call& st) {
  const DoorConfig& config = st.settings.Config;
  WriteBulletins(CallFiles(st), {config.AnsiBulletinFile, config.AsciiBulletinFile}, st.session.Champion,
                 {st.session.TodayNumber, TodayDay(st)});
}
