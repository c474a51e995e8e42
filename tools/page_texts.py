#!/usr/bin/env python3
"""The web page's side of the translation files in i18n/.

  page_texts.py update PAGE_DIR TS...   adds the page's texts to each .ts file
  page_texts.py catalogue OUT.js TS...  writes the page's catalogue

`update` finds the page's texts the way lupdate finds the program's: the
texts of tr('...') and Texts.tr('...') in its scripts, and in index.html the
text of every element marked data-tr and every data-hint attribute. They go
in the context "Page"; a translation already there is kept. Run it after
lupdate (tools/update-translations does both): lupdate marks the page's texts
vanished, since it does not read the page, and they are set right here;
texts that neither the code nor the page has any more are dropped.

`catalogue` writes every context of the files as one script for the page,
so the texts the core makes in WebAssembly are translated from the same
files: TextCatalogue[language][context][source] is the translation, or for a
text with a count the list of its plural forms.
"""
import html
import json
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

PAGE_CONTEXT = "Page"

# tr('text') or Texts.tr('text'): single-quoted, as the page writes them.
JS_TEXT = re.compile(r"""(?<![\w.])(?:Texts\.)?tr\(\s*'((?:[^'\\]|\\.)*)'""")
# <tag ... data-tr ...>text</tag> and data-hint="text".
HTML_TEXT = re.compile(r"<(\w+)[^>]*\bdata-tr\b[^>]*>([^<]*)</\1>")
HTML_HINT = re.compile(r'\bdata-hint="([^"]*)"')


def js_unescape(text):
    return re.sub(r"\\(.)", r"\1", text)


def page_texts(page_dir):
    texts = []
    for script in sorted(Path(page_dir).glob("*.js")):
        texts += [js_unescape(t) for t in JS_TEXT.findall(script.read_text(encoding="utf-8"))]
    page = Path(page_dir, "index.html").read_text(encoding="utf-8")
    texts += [html.unescape(t) for _, t in HTML_TEXT.findall(page)]
    texts += [html.unescape(t) for t in HTML_HINT.findall(page)]
    seen = []
    for t in texts:
        if t and t not in seen:
            seen.append(t)
    return seen


def context_named(root, name):
    for context in root.findall("context"):
        if context.findtext("name") == name:
            return context
    context = ET.SubElement(root, "context")
    ET.SubElement(context, "name").text = name
    return context


def update(page_dir, ts_files):
    texts = page_texts(page_dir)
    for ts in ts_files:
        tree = ET.parse(ts)
        root = tree.getroot()
        context = context_named(root, PAGE_CONTEXT)
        have = {m.findtext("source"): m for m in context.findall("message")}
        for text in texts:
            message = have.get(text)
            if message is None:
                message = ET.SubElement(context, "message")
                ET.SubElement(message, "source").text = text
                ET.SubElement(message, "translation", {"type": "unfinished"})
            translation = message.find("translation")
            if translation.get("type") in ("vanished", "obsolete"):
                if translation.text:
                    del translation.attrib["type"]
                else:
                    translation.set("type", "unfinished")
        for c in root.findall("context"):
            for m in c.findall("message"):
                if m.find("translation").get("type") in ("vanished", "obsolete"):
                    c.remove(m)
            if not c.findall("message"):
                root.remove(c)
        ET.indent(tree, space="    ")
        with open(ts, "w", encoding="utf-8") as out:
            out.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
            out.write(ET.tostring(root, encoding="unicode"))
            out.write("\n")


def catalogue(out_js, ts_files):
    languages = {}
    for ts in ts_files:
        root = ET.parse(ts).getroot()
        language = root.get("language", "").split("_")[0]
        contexts = {}
        for context in root.findall("context"):
            texts = {}
            for message in context.findall("message"):
                translation = message.find("translation")
                if translation.get("type") in ("vanished", "obsolete"):
                    continue
                forms = [f.text or "" for f in translation.findall("numerusform")]
                if message.get("numerus") == "yes":
                    if all(forms):
                        texts[message.findtext("source")] = forms
                elif translation.text:
                    texts[message.findtext("source")] = translation.text
            contexts[context.findtext("name")] = texts
        languages[language] = contexts
    Path(out_js).write_text(
        "'use strict';\n// Made from i18n/*.ts by tools/page_texts.py; do not edit.\n"
        "const TextCatalogue = " + json.dumps(languages, ensure_ascii=False, indent=1, sort_keys=True) + ";\n",
        encoding="utf-8")


def main(argv):
    if len(argv) >= 4 and argv[1] == "update":
        update(argv[2], argv[3:])
    elif len(argv) >= 4 and argv[1] == "catalogue":
        catalogue(argv[2], argv[3:])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
