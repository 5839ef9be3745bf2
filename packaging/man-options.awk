# Turns quodlin-cli's --help into the OPTIONS part of its manual page: each option line
# ("  --speed KHZ:100..9999   processor clock ...") becomes a tagged paragraph, its indented
# continuation lines its text, a group title ("Tape tools (...):") a subsection, and the
# closing paragraph a plain one.
function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    if (text ~ /^[.']/) text = "\\&" text # a line may not open with a request's mark
    return text
}
function flush() {
    if (body != "") print roff(body)
    body = ""
}
BEGIN { started = 0; body = "" }
/^Options:$/ { started = 1; next }
!started { next }
/^  -/ {
    flush()
    line = substr($0, 3)
    split_at = match(line, /   +/)
    if (split_at) {
        tag = substr(line, 1, split_at - 1)
        body = substr(line, split_at + RLENGTH)
    } else {
        tag = line
        body = ""
    }
    name = tag; value = ""
    space = index(tag, " ")
    if (space) { name = substr(tag, 1, space - 1); value = substr(tag, space + 1) }
    print ".TP"
    if (value != "") print ".BI " roff(name) " \" " roff(value) "\""
    else print ".B " roff(name)
    next
}
/^      +/ { sub(/^ +/, ""); body = body " " $0; next }
/^$/ { flush(); paragraph = 1; next }
/:$/ { flush(); print ".SS \"" roff(substr($0, 1, length($0) - 1)) "\""; next }
{ if (paragraph) { print ".PP"; paragraph = 0 } body = body == "" ? $0 : body " " $0 }
END { flush() }
