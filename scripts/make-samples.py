#!/usr/bin/env python3
"""Writes the sample decks that ship in Samples/ beside the program.

Each deck is described here as text, written as a flat OpenDocument presentation, and saved in its
shipped format by LibreOffice. Run it again after changing a deck, and commit Samples/:

    scripts/make-samples.py            # needs soffice
"""

import base64
import os
import struct
import subprocess
import sys
import tempfile
import zlib
from xml.sax.saxutils import escape

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLES = os.path.join(ROOT, "Samples")

NAVY = "#1f3a5f"
ACCENT = "#e07a2f"
GREY = "#5b6770"
PALE = "#eef2f6"


class Slide:
    def __init__(self, title, bullets=(), subtitle=None, notes=None, picture=False, table=None):
        self.title = title
        self.bullets = list(bullets)
        self.subtitle = subtitle
        self.notes = notes
        self.picture = picture
        self.table = table


def png_chart(width, height, values):
    """A bar chart as PNG bytes, drawn pixel by pixel so no imaging library is needed."""
    background = (255, 255, 255)
    axis = (91, 103, 112)
    bars = [(31, 58, 95), (224, 122, 47)]
    pixels = [[background] * width for _ in range(height)]
    left, bottom, top = 40, height - 30, 20
    for y in range(top, bottom + 1):
        pixels[y][left] = axis
    for x in range(left, width - 20):
        pixels[bottom][x] = axis
    for gridline in range(1, 5):
        y = bottom - gridline * (bottom - top) // 4
        for x in range(left + 1, width - 20, 4):
            pixels[y][x] = (200, 206, 212)
    slot = (width - 20 - left) // len(values)
    peak = max(max(pair) for pair in values)
    for i, pair in enumerate(values):
        for j, value in enumerate(pair):
            x0 = left + i * slot + slot // 6 + j * (slot // 3)
            bar_top = bottom - int(value / peak * (bottom - top - 10))
            for y in range(bar_top, bottom):
                for x in range(x0, x0 + slot // 3 - 4):
                    pixels[y][x] = bars[j]
    raw = b"".join(b"\x00" + bytes(c for rgb in row for c in rgb) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


NAMESPACES = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "xlink": "http://www.w3.org/1999/xlink",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "presentation": "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0",
    "loext": "urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0",
}

STYLES = f"""
 <office:font-face-decls>
  <style:font-face style:name="Arial" svg:font-family="Arial" style:font-family-generic="swiss"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="graphic">
   <style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/>
   <style:text-properties style:font-name="Arial" fo:font-size="18pt" fo:color="#222222"/>
  </style:default-style>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="Page">
   <style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm"
     fo:margin-right="0cm" fo:page-width="{{width}}cm" fo:page-height="{{height}}cm" style:print-orientation="landscape"/>
  </style:page-layout>
  <style:page-layout style:name="NotesPage">
   <style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm"
     fo:margin-right="0cm" fo:page-width="19.05cm" fo:page-height="25.4cm" style:print-orientation="portrait"/>
  </style:page-layout>
  <style:style style:name="Background" style:family="drawing-page">
   <style:drawing-page-properties draw:fill="solid" draw:fill-color="#ffffff" presentation:background-visible="true"
     presentation:background-objects-visible="true"/>
  </style:style>
  <style:style style:name="Band" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="solid" draw:fill-color="{NAVY}"/>
  </style:style>
  <style:style style:name="Rule" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="solid" draw:fill-color="{ACCENT}"/>
  </style:style>
  <style:style style:name="Plain" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="none" draw:textarea-vertical-align="top"
     fo:padding-left="0.2cm" fo:padding-right="0.2cm" fo:padding-top="0.1cm" fo:padding-bottom="0.1cm"/>
  </style:style>
  <style:style style:name="Centred" style:family="graphic" style:parent-style-name="Plain">
   <style:graphic-properties draw:textarea-vertical-align="middle"/>
  </style:style>
  <style:style style:name="Plain" style:family="presentation">
   <style:graphic-properties draw:stroke="none" draw:fill="none" draw:textarea-vertical-align="top"
     draw:auto-grow-height="false" fo:padding-left="0.2cm" fo:padding-right="0.2cm" fo:padding-top="0.1cm"
     fo:padding-bottom="0.1cm"/>
  </style:style>
  <style:style style:name="Centred" style:family="presentation" style:parent-style-name="Plain">
   <style:graphic-properties draw:textarea-vertical-align="middle"/>
  </style:style>
  <style:style style:name="CoverTitle" style:family="paragraph">
   <style:paragraph-properties fo:text-align="center"/>
   <style:text-properties fo:font-size="40pt" fo:font-weight="bold" fo:color="#ffffff"/>
  </style:style>
  <style:style style:name="CoverSubtitle" style:family="paragraph">
   <style:paragraph-properties fo:text-align="center"/>
   <style:text-properties fo:font-size="22pt" fo:color="{NAVY}"/>
  </style:style>
  <style:style style:name="Heading" style:family="paragraph">
   <style:text-properties fo:font-size="30pt" fo:font-weight="bold" fo:color="#ffffff"/>
  </style:style>
  <style:style style:name="Bullet" style:family="paragraph">
   <style:paragraph-properties fo:margin-top="0.25cm" fo:margin-bottom="0.15cm"/>
   <style:text-properties fo:font-size="{{bullet_size}}pt" fo:color="#222222"/>
  </style:style>
  <style:style style:name="Footer" style:family="paragraph">
   <style:paragraph-properties fo:text-align="end"/>
   <style:text-properties fo:font-size="12pt" fo:color="{GREY}"/>
  </style:style>
  <style:style style:name="NotesText" style:family="paragraph">
   <style:text-properties fo:font-size="14pt" fo:color="#222222"/>
  </style:style>
  <style:style style:name="HeadCell" style:family="table-cell">
   <style:graphic-properties draw:fill="solid" draw:fill-color="{NAVY}"/>
   <style:paragraph-properties fo:border="0.03cm solid #ffffff"/>
  </style:style>
  <style:style style:name="BodyCell" style:family="table-cell">
   <style:graphic-properties draw:fill="solid" draw:fill-color="{PALE}"/>
   <style:paragraph-properties fo:border="0.03cm solid #ffffff"/>
  </style:style>
  <style:style style:name="HeadText" style:family="paragraph">
   <style:text-properties fo:font-size="18pt" fo:font-weight="bold" fo:color="#ffffff"/>
  </style:style>
  <style:style style:name="BodyText" style:family="paragraph">
   <style:text-properties fo:font-size="18pt" fo:color="#222222"/>
  </style:style>
  <text:list-style style:name="Bullets">
   <text:list-level-style-bullet text:level="1" text:bullet-char="●">
    <style:list-level-properties text:space-before="0cm" text:min-label-width="0.9cm"/>
    <style:text-properties fo:color="{ACCENT}" fo:font-size="70%"/>
   </text:list-level-style-bullet>
  </text:list-style>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Default" style:page-layout-name="Page" draw:style-name="Background">
   <presentation:notes style:page-layout-name="NotesPage"/>
  </style:master-page>
 </office:master-styles>
"""


def frame(x, y, w, h, inner, style="Plain", cls=None):
    kind = f'presentation:style-name="{style}" presentation:class="{cls}"' if cls else f'draw:style-name="{style}"'
    return (f'<draw:frame {kind} svg:x="{x:.2f}cm" svg:y="{y:.2f}cm" '
            f'svg:width="{w:.2f}cm" svg:height="{h:.2f}cm">{inner}</draw:frame>')


def text_box(paragraphs):
    return "<draw:text-box>" + "".join(paragraphs) + "</draw:text-box>"


def paragraph(style, text):
    return f'<text:p text:style-name="{style}">{escape(text)}</text:p>'


def rect(style, x, y, w, h):
    return f'<draw:rect draw:style-name="{style}" svg:x="{x:.2f}cm" svg:y="{y:.2f}cm" svg:width="{w:.2f}cm" svg:height="{h:.2f}cm"/>'


def table_frame(x, y, w, rows):
    columns = len(rows[0])
    body = f'<table:table><table:table-column table:number-columns-repeated="{columns}"/>'
    for r, row in enumerate(rows):
        cell_style, text_style = ("HeadCell", "HeadText") if r == 0 else ("BodyCell", "BodyText")
        body += '<table:table-row>' + "".join(
            f'<table:table-cell table:style-name="{cell_style}">{paragraph(text_style, cell)}</table:table-cell>'
            for cell in row) + '</table:table-row>'
    body += "</table:table>"
    return frame(x, y, w, 1.2 * len(rows), body)


def page(number, slide, width, height, footer):
    parts = []
    if number == 1:
        parts.append(rect("Band", 0, 0, width, height * 0.55))
        parts.append(rect("Rule", 0, height * 0.55, width, 0.25))
        parts.append(frame(1.5, height * 0.14, width - 3, height * 0.3,
                           text_box([paragraph("CoverTitle", slide.title)]), "Centred", "title"))
        if slide.subtitle:
            parts.append(frame(1.5, height * 0.62, width - 3, height * 0.2,
                               text_box([paragraph("CoverSubtitle", line) for line in slide.subtitle.split("\n")]),
                               "Centred", "subtitle"))
    else:
        parts.append(rect("Band", 0, 0, width, 2.9))
        parts.append(rect("Rule", 0, 2.9, width, 0.18))
        parts.append(frame(1.2, 0.5, width - 2.4, 2.1, text_box([paragraph("Heading", slide.title)]), "Centred",
                           "title"))
        body_width = (width - 2.4) * (0.5 if slide.picture else 1.0)
        if slide.bullets:
            items = "".join(f"<text:list-item>{paragraph('Bullet', b)}</text:list-item>" for b in slide.bullets)
            outline = f'<draw:text-box><text:list text:style-name="Bullets">{items}</text:list></draw:text-box>'
            body_height = height - 5.2 if not slide.table else 3.6
            parts.append(frame(1.2, 3.6, body_width, body_height, outline, "Plain", "outline"))
        if slide.table:
            top = 3.8 if not slide.bullets else 7.6
            parts.append(table_frame(1.5, top, width - 3, slide.table))
        if slide.picture:
            data = base64.b64encode(png_chart(640, 400, [(42, 47), (51, 58), (48, 63), (57, 71)])).decode()
            image = f'<draw:image><office:binary-data>{data}</office:binary-data></draw:image>'
            pw = (width - 2.4) * 0.48
            parts.append(frame(width - 1.2 - pw, 3.8, pw, pw * 400 / 640, image))
        parts.append(frame(1.2, height - 1.3, width - 2.4, 0.9,
                           text_box([paragraph("Footer", f"{footer}   |   {number}")])))
    notes = ""
    if slide.notes:
        notes = ('<presentation:notes draw:style-name="Background">'
                 '<draw:page-thumbnail presentation:class="page" svg:x="2.1cm" svg:y="2cm" svg:width="14.8cm" '
                 'svg:height="11.1cm"/>'
                 + frame(2.1, 14.2, 14.8, 9.5, text_box([paragraph("NotesText", line) for line in slide.notes]),
                         "Plain", "notes")
                 + "</presentation:notes>")
    return (f'<draw:page draw:name="Slide {number}" draw:style-name="Background" draw:master-page-name="Default">'
            + "".join(parts) + notes + "</draw:page>")


def flat_odp(deck):
    declarations = " ".join(f'xmlns:{prefix}="{uri}"' for prefix, uri in NAMESPACES.items())
    styles = STYLES.replace("{width}", f"{deck['width']:.3f}").replace("{height}", f"{deck['height']:.3f}")
    styles = styles.replace("{bullet_size}", str(deck.get("bullet_size", 26)))
    pages = "".join(page(i + 1, s, deck["width"], deck["height"], deck["footer"]) for i, s in enumerate(deck["slides"]))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<office:document {declarations} office:version="1.3" '
            'office:mimetype="application/vnd.oasis.opendocument.presentation">'
            f'<office:meta/>{styles}<office:body><office:presentation>{pages}</office:presentation></office:body>'
            '</office:document>\n')


DECKS = [
    {
        "file": "Quarterly Review 4x3.pptx", "width": 25.4, "height": 19.05, "footer": "Quarterly Review",
        "slides": [
            Slide("Quarterly Review", subtitle="Third quarter\nOperations and finance"),
            Slide("Highlights", [
                "Revenue grew 8% on the second quarter",
                "Two new regional offices opened on schedule",
                "Customer satisfaction rose to 91%",
                "Support response time fell below four hours"]),
            Slide("What held us back", [
                "Supplier delays on the spring product line",
                "Hiring for the data team ran six weeks late",
                "Shipping costs rose faster than planned"]),
            Slide("Next quarter", [
                "Finish the warehouse move by November",
                "Launch the self-service portal",
                "Review pricing with the sales leads",
                "Plan the annual customer day"]),
        ],
    },
    {
        "file": "Product Launch 16x9.pptx", "width": 33.867, "height": 19.05, "footer": "Product Launch",
        "slides": [
            Slide("Meet Lumen One", subtitle="A desk lamp that follows the daylight\nLaunch plan"),
            Slide("Why customers want it", [
                "Adjusts colour and brightness through the day",
                "Charges a phone through its base",
                "Folds flat for travel"]),
            Slide("Launch timeline", [
                "Week 1: press preview and reviews",
                "Week 2: online store and retail partners",
                "Week 4: first customer survey",
                "Week 8: accessories and colour range"]),
            Slide("Thank you", ["Questions and ideas are welcome", "launch-team@example.com"]),
        ],
    },
    {
        "file": "Team Training (speaker notes).pptx", "width": 25.4, "height": 19.05, "footer": "Team Training",
        "slides": [
            Slide("Welcome to the Team", subtitle="Onboarding session", notes=[
                "Welcome everyone and introduce yourself.",
                "Ask each new colleague to say where they join from."]),
            Slide("Our first week together", [
                "Meet your buddy and your team lead",
                "Set up your laptop and accounts",
                "Read the handbook's first three chapters"], notes=[
                "Hand out the buddy list now.",
                "Remind them that IT support sits on the second floor."]),
            Slide("How we work", [
                "Short stand-up every morning at 9:30",
                "Decisions are written down and shared",
                "Ask early, ask often"], notes=[
                "Give an example of a decision record from last month.",
                "Pause here for questions."]),
            Slide("Where to find help", [
                "The handbook on the intranet",
                "Your buddy, any time",
                "The people team every Friday afternoon"], notes=[
                "Close with the Friday drop-in times and thank them."]),
        ],
    },
    {
        "file": "Sales Figures (picture and table).pptx", "width": 25.4, "height": 19.05, "footer": "Sales Figures",
        "bullet_size": 24,
        "slides": [
            Slide("Sales Figures", subtitle="Regional results\nYear to date"),
            Slide("Growth by quarter", [
                "Every quarter beat last year",
                "Online sales grew fastest",
                "Q4 looks strongest yet"], picture=True),
            Slide("Results by region", table=[
                ["Region", "Q1", "Q2", "Q3", "Change"],
                ["North", "1.2 m", "1.4 m", "1.5 m", "+9%"],
                ["South", "0.9 m", "1.0 m", "1.2 m", "+14%"],
                ["East", "1.6 m", "1.6 m", "1.7 m", "+4%"],
                ["West", "1.1 m", "1.3 m", "1.3 m", "+7%"]]),
            Slide("Summary", [
                "South grew fastest, East stays largest",
                "Keep the online campaign through Q4",
                "Review the West's pricing in January"]),
        ],
    },
    {
        "file": "Field Trip Plan.odp", "width": 28.0, "height": 15.75, "footer": "Field Trip Plan",
        "slides": [
            Slide("Field Trip to the Coast", subtitle="Year 6 geography\nPlan for parents and pupils"),
            Slide("The day", [
                "Coach leaves school at 8:15",
                "Morning: rock pools and the cliff path",
                "Lunch at the visitor centre",
                "Back at school by 16:30"]),
            Slide("What to bring", [
                "Packed lunch and a water bottle",
                "Waterproof coat and sturdy shoes",
                "A notebook and pencil"]),
            Slide("Questions?", ["Contact the school office", "Forms back by Friday, please"]),
        ],
    },
]

FILTERS = {".pptx": "pptx:Impress MS PowerPoint 2007 XML", ".odp": "odp:impress8"}


def main():
    os.makedirs(SAMPLES, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        profile = os.path.join(work, "profile")
        for deck in DECKS:
            stem, extension = os.path.splitext(deck["file"])
            source = os.path.join(work, stem + ".fodp")
            with open(source, "w", encoding="utf-8") as out:
                out.write(flat_odp(deck))
            subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to",
                            FILTERS[extension], "--outdir", SAMPLES, source], check=True,
                           stdout=subprocess.DEVNULL)
            print("wrote", os.path.join("Samples", deck["file"]))


if __name__ == "__main__":
    sys.exit(main())
