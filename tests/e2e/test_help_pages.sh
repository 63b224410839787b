#!/usr/bin/env bash
# The help pages ship beside the program: Help/Default/Index.htm and one Help/<Name>/Index.htm
# for every language of Resource/Lang.xml. Every page is well-formed UTF-8 HTML in its
# language, every relative link, image and style sheet resolves to a file inside Help/ (and
# every #anchor to an id of its page), and nothing is loaded from the web. No Wine needed.
set -euo pipefail
dist=$1

python3 - "$dist" <<'PY'
import os
import re
import sys
import xml.etree.ElementTree as ET
from html.parser import HTMLParser
from urllib.parse import urlsplit, unquote

dist = sys.argv[1]
help_root = os.path.realpath(os.path.join(dist, "Help"))
failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text)


VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
        "source", "track", "wbr"}


class Page(HTMLParser):
    """Collects what the checks need and reports nesting faults."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.errors = []
        self.ids = set()
        self.refs = []        # (tag, attribute, value)
        self.lang = None
        self.charset = None
        self.doctype = False
        self.h2_ids = []

    def handle_decl(self, decl):
        if decl.lower() == "doctype html":
            self.doctype = True

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            if a["id"] in self.ids:
                self.errors.append(f"duplicate id '{a['id']}'")
            self.ids.add(a["id"])
        if tag == "html":
            self.lang = a.get("lang")
        if tag == "meta" and "charset" in a:
            self.charset = (a["charset"] or "").lower()
        if tag == "h2" and "id" in a:
            self.h2_ids.append(a["id"])
        for name in ("href", "src", "data", "srcset", "poster", "action"):
            if name in a:
                self.refs.append((tag, name, a[name] or ""))
        if tag in ("script", "iframe", "object", "embed", "frame", "base"):
            self.errors.append(f"<{tag}> is not allowed in a help page")
        if "style" in a and re.search(r"url\s*\(", a["style"] or "", re.I):
            self.errors.append("style attribute loads a resource")
        for name in a:
            if name.startswith("on"):
                self.errors.append(f"script attribute {name} on <{tag}>")
        if tag not in VOID:
            self.stack.append((tag, self.getpos()[0]))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.stack.pop()

    def handle_endtag(self, tag):
        if tag in VOID:
            self.errors.append(f"line {self.getpos()[0]}: end tag of void element <{tag}>")
            return
        if not self.stack:
            self.errors.append(f"line {self.getpos()[0]}: </{tag}> without an open element")
            return
        open_tag, line = self.stack[-1]
        if open_tag != tag:
            self.errors.append(f"line {self.getpos()[0]}: </{tag}> closes <{open_tag}> opened on line {line}")
            # Recover: drop up to the matching element when there is one.
            for i in range(len(self.stack) - 1, -1, -1):
                if self.stack[i][0] == tag:
                    del self.stack[i:]
                    break
            return
        self.stack.pop()


def inside_help(path):
    real = os.path.realpath(path)
    return real == help_root or real.startswith(help_root + os.sep)


def check_reference(page_path, tag, attr, value, anchors):
    """A reference is either to the web (only <a href> may do that) or a file inside Help/."""
    parts = urlsplit(value)
    where = page_path
    page_path = os.path.relpath(page_path, help_root)
    if parts.scheme or value.startswith("//"):
        if parts.scheme in ("http", "https", "ftp", "file") or value.startswith("//"):
            if not (tag == "a" and attr == "href" and parts.scheme in ("http", "https")):
                fail(f"{page_path}: <{tag} {attr}=\"{value}\"> loads from outside the help folder")
        elif parts.scheme not in ("mailto",):
            fail(f"{page_path}: <{tag} {attr}=\"{value}\"> uses the scheme '{parts.scheme}'")
        return
    if value.startswith("/") or re.match(r"^[A-Za-z]:", value):
        fail(f"{page_path}: <{tag} {attr}=\"{value}\"> is an absolute path")
        return
    target = where if parts.path == "" else os.path.normpath(
        os.path.join(os.path.dirname(where), unquote(parts.path)))
    if not inside_help(target):
        fail(f"{page_path}: <{tag} {attr}=\"{value}\"> points outside Help/")
        return
    if not os.path.isfile(target):
        fail(f"{page_path}: <{tag} {attr}=\"{value}\"> does not resolve to a file")
        return
    if parts.fragment:
        ids = anchors(target)
        if ids is not None and unquote(parts.fragment) not in ids:
            fail(f"{page_path}: <{tag} {attr}=\"{value}\"> names no id of {os.path.relpath(target, help_root)}")


# The languages the program ships.
lang_file = os.path.join(dist, "Resource", "Lang.xml")
try:
    names = [e.get("Name") for e in ET.parse(lang_file).getroot().findall("Language")]
except Exception as error:
    fail(f"cannot read the language names of {lang_file}: {error}")
    names = []
if names:
    print("languages: " + " ".join(names))

expected = {"Default": os.path.join(help_root, "Default", "Index.htm")}
for name in names:
    expected[name] = os.path.join(help_root, name, "Index.htm")
missing = [k for k, p in expected.items() if not os.path.isfile(p)]
for k in missing:
    fail(f"no help page Help/{k}/Index.htm")
if not missing and names:
    print(f"PASS: Help/Default and Help/<Name> for all {len(names)} languages have Index.htm")

# Parse every page under Help/.
pages = {}
for folder, _, files in os.walk(help_root):
    for f in files:
        if f.lower().endswith((".htm", ".html")):
            pages[os.path.join(folder, f)] = None

def parse(path):
    if pages.get(path) is not None:
        return pages[path]
    raw = open(path, "rb").read()
    page = Page()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as error:
        page.errors.append(f"not UTF-8: {error}")
        text = raw.decode("utf-8", "replace")
    page.feed(text)
    page.close()
    for tag, line in page.stack:
        page.errors.append(f"<{tag}> opened on line {line} is never closed")
    pages[path] = page
    return page

def anchors(path):
    if path.lower().endswith((".htm", ".html")):
        return parse(path).ids
    return None

page_faults = 0
for path in sorted(pages):
    rel = os.path.relpath(path, help_root)
    page = parse(path)
    before = len(failures)
    for error in page.errors:
        fail(f"{rel}: {error}")
    if not page.doctype:
        fail(f"{rel}: no <!DOCTYPE html>")
    if page.charset != "utf-8":
        fail(f"{rel}: no <meta charset=\"utf-8\">")
    if not page.lang:
        fail(f"{rel}: no lang attribute on <html>")
    for tag, attr, value in page.refs:
        check_reference(path, tag, attr, value, anchors)
    page_faults += len(failures) > before
if pages and page_faults == 0:
    print(f"PASS: {len(pages)} pages are well-formed UTF-8 with a language, and every link resolves inside Help/")

# Each language page is written in its language and covers the same sections as the default.
default = expected["Default"]
if os.path.isfile(default):
    sections = parse(default).h2_ids
    good = True
    if parse(default).lang != "en":
        fail("Default/Index.htm: lang is not en")
        good = False
    for name in names:
        path = expected[name]
        if not os.path.isfile(path):
            continue
        page = parse(path)
        if (page.lang or "").split("-")[0] != name:
            fail(f"{name}/Index.htm: lang=\"{page.lang}\" instead of {name}")
            good = False
        if page.h2_ids != sections:
            lacking = [s for s in sections if s not in page.h2_ids]
            fail(f"{name}/Index.htm: sections differ from Default (lacking: {', '.join(lacking) or 'none'})")
            good = False
    if good:
        print(f"PASS: every language page carries its lang and the {len(sections)} sections of the default page")

# Style sheets load nothing from the web and their url()s resolve inside Help/.
css_faults = 0
for folder, _, files in os.walk(help_root):
    for f in files:
        if not f.lower().endswith(".css"):
            continue
        path = os.path.join(folder, f)
        text = open(path, encoding="utf-8").read()
        for ref in re.findall(r"url\(\s*['\"]?([^'\")]+)['\"]?\s*\)", text) + \
                re.findall(r"@import\s+['\"]([^'\"]+)['\"]", text):
            before = len(failures)
            check_reference(path, "link", "href", ref.strip(), anchors)
            css_faults += len(failures) > before
if css_faults == 0:
    print("PASS: the style sheets load nothing from outside Help/")

if failures:
    print(f"FAIL: {len(failures)} fault(s) in the help pages")
    sys.exit(1)
print("PASS")
PY
