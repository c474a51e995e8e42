#!/usr/bin/env bash
# Every text of the code and of the web page has its English translation,
# and every Russian text with a count its plural forms: the translation
# files are brought up to date in a copy, as tools/update-translations
# would, and nothing may be left unfinished.
set -euo pipefail
SOURCE=$1 LUPDATE=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$SOURCE"/i18n/unpacking_en.ts "$SOURCE"/i18n/unpacking_ru.ts "$WORK/"
cd "$SOURCE"
for language in ru en; do
  "$LUPDATE" -silent -I . -tr-function-alias translate+=Tr -locations none -source-language ru \
    -target-language "$language" core cli ui view app -ts "$WORK/unpacking_$language.ts"
done
python3 tools/page_texts.py update web/page "$WORK/unpacking_ru.ts" "$WORK/unpacking_en.ts"
missing=$(python3 - "$WORK/unpacking_en.ts" "$WORK/unpacking_ru.ts" <<'PY'
import sys
import xml.etree.ElementTree as ET
for path in sys.argv[1:]:
    english = path.endswith("_en.ts")
    for context in ET.parse(path).getroot().findall("context"):
        for message in context.findall("message"):
            translation = message.find("translation")
            forms = [f.text for f in translation.findall("numerusform")]
            plural = message.get("numerus") == "yes"
            if (english or plural) and (translation.get("type") == "unfinished" or (plural and not all(forms))):
                print(f"{path.rsplit('/', 1)[-1]}: {context.findtext('name')}: {message.findtext('source')!r}")
PY
)
if [ -n "$missing" ]; then
  echo "texts without a translation (run tools/update-translations and fill them in):"
  echo "$missing"
  exit 1
fi
echo "every text is translated"
