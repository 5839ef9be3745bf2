; Quodlin free firmware: the cassette. Blocks in the machines' tape format, and the
; monitor's tape commands L (load), S (save) and T (list).
;
; Tape format, as the MC-10 and Alice ROMs write it:
;   leader     128 bytes $55
;   block      $55, $3C, type, length, length data bytes, checksum, $55
;              type 0: name block, 1: data block (up to 255 bytes), $FF: end block (empty);
;              checksum = type + length + data bytes, modulo 256
;   name block 8 name bytes (space padded), file type (0 BASIC, 1 data, 2 machine code),
;              ASCII flag, gap flag, exec address, load address (big-endian)
;   a file     leader, name block, leader, data blocks, end block
;
; Bytes go through the entry points that the emulator traps: BYTEIN ($FF14) hands over
; the next tape byte and BYTOUT ($FD03) takes one, each returning through its RTS without
; touching the flags. The firmware calls them with C = 0; their own code runs only when
; the emulator did not act (no tape, end of tape, write-protected tape) and returns C = 1,
; so every tape command ends at once with a message instead of waiting for ever.

; ---------------------------------------------------------------------------------------
; GETBYTE: one byte from the tape. Exit: C = 0 and A = the byte (NOBYTE cleared), or C = 1
;   when the tape gave none. Keeps B, X.
        code
GETBYTE clc
        jsr BYTEIN
        bcs .1
        clr NOBYTE              ; CLR leaves C = 0
.1      rts

; RDHEAD: finds the next block ($55 then $3C) and reads its type and length.
; Exit: C = 0 with BLKTYP, BLKLEN and CKSUM = type + length; C = 1 when the tape ran out.
;   Uses A, B.
        code
RDHEAD  jsr LEADER              ; the wait for the leader (the emulator skips it)
        clrb                    ; B = 1 right after a $55
.sync   jsr GETBYTE
        bcs .ret
        cmpa #$3C
        bne .1
        tstb
        bne .found
.1      clrb
        cmpa #$55
        bne .sync
        incb
        bra .sync
.found  jsr GETBYTE
        bcs .ret
        staa BLKTYP
        staa CKSUM
        jsr GETBYTE
        bcs .ret
        staa BLKLEN
        adda CKSUM
        staa CKSUM
        clc
.ret    rts

; RDBODY: reads the rest of the block RDHEAD found: BLKLEN bytes, stored from X on when
;   KEEP is not 0, then its checksum.
; Exit: C = 1 when the tape ran out; else C = 0 and A = 0 (Z = 1) when the checksum is
;   right, A not 0 when it is wrong. X past the last byte stored. Uses A, B, X.
        code
RDBODY  ldab BLKLEN
        beq .sum
.byte   jsr GETBYTE
        bcs .ret
        tst KEEP
        beq .1
        staa 0,x
        inx
.1      adda CKSUM
        staa CKSUM
        decb
        bne .byte
.sum    jsr GETBYTE
        bcs .ret
        suba CKSUM
        clc
.ret    rts

; SKIPBODY: RDBODY without storing. Same exit.
        code
SKIPBODY clr KEEP
        bra RDBODY

; RDNAME: reads the body of a name block into NAMBUF (cleared first; a body longer than
;   NAMBUF is read but not kept, and counts as wrong). Same exit as RDBODY.
        code
RDNAME  ldx #NAMBUF
        ldab #16
.clr    clr 0,x
        inx
        decb
        bne .clr
        clr KEEP
        ldab BLKLEN
        cmpb #16
        bhi .1
        inc KEEP
.1      ldx #NAMBUF
        jsr RDBODY
        bcs .ret
        tst KEEP
        bne .ok
        ldaa #1                 ; too long to be a name block
.ok     tsta                    ; C = 0
.ret    rts

; SHOWNM: shows the 8 name bytes at X and ends the line. Uses A, B, X.
        code
SHOWNM  jsr LBINIT
        ldab #8
.1      ldaa 0,x
        jsr LBCHRP
        inx
        decb
        bne .1
        jmp LBSHOW

; ---------------------------------------------------------------------------------------
; L [name]: loads the machine-code file of that name, or the first machine-code file, from
;   where the tape stands, at the load address of its name block; its exec address becomes
;   the one G runs. Shows "FOUND: name", then "LOADED first-last EXEC addr".
        code
CMDL    jsr GETNAME
        jsr FINDF
        ldx #MSGFND
        jsr PUTMSG
        ldx #NAMBUF
        jsr SHOWNM
        ldaa NAMBUF+8
        cmpa #2
        beq .code
        ldx #MSGNMC
        jmp ERRMSG
.code   ldd NAMBUF+13
        std ARG1                ; first address
        std ARG2                ; where the next block goes
.data   jsr RDHEAD
        bcs .bad
        ldaa BLKTYP
        cmpa #1
        beq .block
        cmpa #$FF
        bne .bad
        jsr SKIPBODY            ; the end block
        bcs .bad
        tsta
        bne .bad
        ldd NAMBUF+11
        std EXECAD
        ldaa #1
        staa HAVEEX
        ldx #MSGLDD
        jsr PUTMSG
        jsr LBINIT
        ldd ARG1
        jsr LBHEX4
        ldaa #'-'
        jsr LBCHR
        ldd ARG2
        subd #1
        jsr LBHEX4
        ldx #TXTEXEC
        jsr LBSTR
        ldd EXECAD
        jsr LBHEX4
        jmp LBSHOW
.block  ldd ARG2                ; the block must not land on the monitor's RAM
        subd #MONHI+1
        bcc .fits
        ldab BLKLEN
        clra
        addd ARG2
        subd #MONLO+1
        bcs .fits
        ldx #MSGAREA
        bra .msg
.fits   ldx ARG2
        ldaa #1
        staa KEEP
        jsr RDBODY
        bcs .bad
        stx ARG2
        tsta
        bne .bad
        bra .data
.bad    ldx #MSGBAD
.msg    jmp ERRMSG

; FINDF: reads the tape from where it stands up to the name block of the file L asks for
;   (WANTNM, or with WANTANY the first machine-code file), which it leaves in NAMBUF.
;   When the tape runs out or a name block is unreadable, ends the command with "NO TAPE"
;   (nothing came from the tape), "FILE NOT FOUND" or "READ ERROR". Uses A, B, X.
        code
FINDF   ldaa #1
        staa NOBYTE
.next   jsr RDHEAD
        bcs .eot
        tst BLKTYP
        beq .name
        jsr SKIPBODY            ; some other block: not the start of a file
        bcs .eot
        bra .next
.name   jsr RDNAME
        bcs .eot
        tsta
        bne .bad
        tst WANTANY
        bne .any
        ldx #NAMBUF
        ldab #8
.cmp    ldaa 0,x
        cmpa 16,x               ; WANTNM follows NAMBUF
        bne .next
        inx
        decb
        bne .cmp
        rts
.any    ldaa NAMBUF+8
        cmpa #2
        bne .next               ; without a name, files of other types are passed over
        rts
.eot    ldx #MSGNT
        tst NOBYTE
        bne .msg
        ldx #MSGNF
        bra .msg
.bad    ldx #MSGBAD
.msg    jmp ERRMSG

; ---------------------------------------------------------------------------------------
; T: lists the files from where the tape stands to its end, one line each (TLINE), then
;   "END OF TAPE"; "NO TAPE" when the tape gave no byte at all.
        code
CMDT    jsr ENDARGS
        ldaa #1
        staa NOBYTE
        clr INFILE
.next   jsr RDHEAD
        bcs .end
        ldaa BLKTYP
        beq .name
        cmpa #1
        beq .data
        cmpa #$FF
        beq .last
        jsr SKIPBODY            ; a block of an unknown type
        bcs .end
        bra .next
.name   tst INFILE
        beq .1
        jsr TLINE               ; the file before had no end block
.1      jsr RDNAME
        bcs .end
        staa FILERR
        clr TCOUNT
        clr TCOUNT+1
        ldaa #1
        staa INFILE
        bra .next
.data   jsr SKIPBODY
        bcs .end
        oraa FILERR
        staa FILERR
        ldab BLKLEN
        clra
        addd TCOUNT
        std TCOUNT
        bra .next
.last   jsr SKIPBODY
        bcs .end
        oraa FILERR
        staa FILERR
        tst INFILE
        beq .next
        jsr TLINE
        clr INFILE
        bra .next
.end    tst INFILE
        beq .2
        ldaa #1                 ; cut short by the end of the tape
        staa FILERR
        jsr TLINE
.2      ldx #MSGNT
        tst NOBYTE
        bne .3
        ldx #MSGEOT
.3      jmp PUTMSG

; TLINE: shows the file of NAMBUF as "NAME     TYPE  first-last exec", with " ?" after
;   it when a block of it was unreadable. TCOUNT = its data bytes. Uses A, B, X.
        code
TLINE   jsr LBINIT
        ldx #NAMBUF
        ldab #8
.1      ldaa 0,x
        jsr LBCHRP
        inx
        decb
        bne .1
        jsr LBSPC
        ldaa NAMBUF+8
        ldx #TXTBAS
        cmpa #0
        beq .2
        ldx #TXTDAT
        cmpa #1
        beq .2
        ldx #TXTCOD
        cmpa #2
        beq .2
        ldx #TXTUNK
.2      jsr LBSTR
        ldd NAMBUF+13
        jsr LBHEX4
        ldaa #'-'
        jsr LBCHR
        ldd NAMBUF+13
        addd TCOUNT
        subd #1
        jsr LBHEX4
        jsr LBSPC
        ldd NAMBUF+11
        jsr LBHEX4
        tst FILERR
        beq .3
        ldx #TXTQRY
        jsr LBSTR
.3      jmp LBSHOW

; ---------------------------------------------------------------------------------------
; PUTBYTE: sends A to the tape. When no tape took it, ends the command with "NO TAPE OR
;   WRITE-PROTECTED". Keeps A, B, X.
        code
PUTBYTE clc
        jsr BYTOUT
        bcs .1
        rts
.1      ldx #MSGNWR
        jmp ERRMSG

; WRSUMB: adds A to CKSUM and sends it. Keeps A, B, X.
        code
WRSUMB  psha
        adda CKSUM
        staa CKSUM
        pula
        bra PUTBYTE

; WRHEAD: starts a block: $55, $3C, the type and the length; CKSUM = type + length.
; Entry: A = type, B = length. Uses A; keeps B, X.
        code
WRHEAD  psha
        ldaa #$55
        jsr PUTBYTE
        ldaa #$3C
        jsr PUTBYTE
        clr CKSUM
        pula
        jsr WRSUMB
        tba
        bra WRSUMB

; WRBYTES: sends B bytes (0-255) from X on, adding them to CKSUM. Exit: X past them.
;   Uses A, B, X.
        code
WRBYTES tstb
        beq .2
.1      ldaa 0,x
        jsr WRSUMB
        inx
        decb
        bne .1
.2      rts

; WRTAIL: ends a block: its checksum, then $55. Uses A.
        code
WRTAIL  ldaa CKSUM
        jsr PUTBYTE
        ldaa #$55
        bra PUTBYTE

; WLEADER: sends the leader, 128 bytes $55. Uses A, B.
        code
WLEADER ldaa #$55
        ldab #128
.1      jsr PUTBYTE
        decb
        bne .1
        rts

; S first last exec [name]: saves first-last as a machine-code file named name (blank when
;   left out), with exec as its exec address, at the tape's position. Shows "SAVED: name".
        code
CMDS    jsr NEEDHEX
        std ARG1
        jsr NEEDHEX
        std ARG2
        jsr NEEDHEX
        std ARG3
        jsr GETNAME
        ldd ARG2
        subd ARG1
        bcs .err                ; last before first
        addd #1
        bne .len
.err    jmp ERRSYN              ; all 64K
.len    std TCOUNT
        jsr WLEADER
        clra                    ; the name block
        ldab #15
        jsr WRHEAD
        ldx #WANTNM
        ldab #8
        jsr WRBYTES
        ldaa #2                 ; machine code
        jsr WRSUMB
        clra                    ; binary, not ASCII
        jsr WRSUMB
        jsr WRSUMB              ; no gaps between blocks
        ldaa ARG3
        jsr WRSUMB
        ldaa ARG3+1
        jsr WRSUMB
        ldaa ARG1
        jsr WRSUMB
        ldaa ARG1+1
        jsr WRSUMB
        jsr WRTAIL
        jsr WLEADER
        ldx ARG1
.block  ldd TCOUNT
        beq .end
        tsta
        beq .1
        ldab #255               ; a full block
.1      stab BLKLEN
        ldaa #1
        jsr WRHEAD
        jsr WRBYTES
        jsr WRTAIL
        ldd TCOUNT
        subb BLKLEN
        sbca #0
        std TCOUNT
        bra .block
.end    ldaa #$FF               ; the end block
        clrb
        jsr WRHEAD
        jsr WRTAIL
        ldx #MSGSAV
        jsr PUTMSG
        ldx #WANTNM
        jmp SHOWNM
