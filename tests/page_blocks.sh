# shellcheck shell=bash
# Sourced: the commands a page gives a user, as the page writes them. A page
# gives each command in a block of its own, indented by four spaces; a
# section runs from its heading, "## Name" in Markdown or a line underlined
# with dashes in plain text, to the next heading of that kind.

# Prints the lines of the section SECTION of PAGE, without its heading.
page_section() {
  awk -v section="$2" '
    { line[NR] = $0 }
    END {
      for (i = 1; i <= NR; i++) {
        heading = ""
        if (line[i] ~ /^## /) heading = substr(line[i], 4)
        else if (line[i] != "" && line[i + 1] ~ /^--*$/) heading = line[i]
        if (heading != "") inside = heading == section
        else if (inside && line[i] !~ /^--*$/) print line[i]
      }
    }' "$1"
}

# Writes each block of the section SECTION of PAGE into DIR/1, DIR/2, ...,
# its lines without their indentation; prints how many there are.
page_blocks() {
  mkdir -p "$3"
  page_section "$1" "$2" | awk -v dir="$3" '
    /^    / { if (!block) n++; block = 1; print substr($0, 5) > (dir "/" n); next }
    { block = 0 }
    END { print n + 0 }'
}
