# Sourced by the end-to-end tests that prepare profiles in the data folder before Tapwell
# starts. The caller sets $data (the data folder) and $work (a scratch folder it removes).

# use_data_folder: the data folder of this test's HOME is the test's for the run; whatever
# was there comes back with restore_data_folder.
use_data_folder() {
  data_backup=""
  if [ -e "$data" ]; then
    data_backup="$work/data-before"
    mv "$data" "$data_backup"
  fi
  mkdir -p "$data"
}
restore_data_folder() {
  rm -rf "$data"
  if [ -n "${data_backup:-}" ]; then mv "$data_backup" "$data"; fi
}

# Hotkey codes: modifiers | virtual key << 12 | scan code; the mouse flag | button number.
SHIFT=$(( 0x100000 )) CTRL=$(( 0x200000 )) ALT=$(( 0x400000 ))
code() { echo $(( ${3:-0} | ($1 << 12) | $2 )); }
signed() { local v=$(( $1 )); (( v >= 2147483648 )) && v=$(( v - 4294967296 )); echo "$v"; }

# item HOTKEY KIND REPEAT DATA [PAYLOAD]: one <Command> of a profile document.
item() {
  cat <<ITEM
  <Command>
    <Name></Name>
    <Enable>true</Enable>
    <RepeatType>$3</RepeatType>
    <RepeatDelay>100</RepeatDelay>
    <Hotkey>$1</Hotkey>
    <Mode>0</Mode>
    <CommandType>$2</CommandType>
    <CommandData>$4</CommandData>
${5:-}
  </Command>
ITEM
}
text() { echo "    <Text><DelayChar>false</DelayChar><Delay>0</Delay><Text>$1</Text></Text>"; }

# profile ID NAME APPLICATION ITEMS...
profile() {
  local id=$1 name=$2 application=$3
  shift 3
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<TapwellProfile version=\"1\">"
    echo "  <ID>$id</ID>"
    echo "  <Name>$name</Name>"
    if [ -n "$application" ]; then echo "  <Application>$application</Application>"; fi
    printf '%s\n' "$@"
    echo "</TapwellProfile>"
  } >"$data/$id.xml"
}

# profile_index ID...: the profile list, in order.
profile_index() {
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<TapwellProfiles version="1">'
    printf '  <ID>%s</ID>\n' "$@"
    echo '</TapwellProfiles>'
  } >"$data/Groups.xml"
}

DEFAULT_ID="{6A610EA2-F13B-4F3A-95AA-78B8CB20F7EF}"

# delayed_text TEXT DELAY: a <Text> payload typed one character every DELAY ms.
delayed_text() { echo "    <Text><DelayChar>true</DelayChar><Delay>$2</Delay><Text>$1</Text></Text>"; }

# key_event TIME VK SCAN [FLAGS]: one recorded key event (FLAGS bit 0 extended, bit 1
# released) as the profile file stores its 11 bytes: each byte as two letters of the
# file's alphabet, the low half first.
key_event() {
  local alphabet=0ABCDEFGHIJKLMNO t=$1 vk=$2 scan=$3 flags=${4:-0} out="" b
  for b in $((t & 255)) $(((t >> 8) & 255)) $(((t >> 16) & 255)) $(((t >> 24) & 255)) 0 0 0 \
      $((scan & 255)) $(((scan >> 8) & 255)) $((vk)) $((flags)); do
    out+="${alphabet:$((b & 15)):1}${alphabet:$((b >> 4)):1}"
  done
  echo "$out"
}
# inputs EVENT...: the <Inputs> payload of a recorded event list.
inputs() {
  local data="" event
  for event in "$@"; do data+=$event; done
  echo "    <Inputs><Count>$#</Count><Data>$data</Data></Inputs>"
}
