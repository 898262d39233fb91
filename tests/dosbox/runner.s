# RUNNER.COM: runs a DOS program under a key script and takes pictures of its
# screen, for the DOSBox tests.
#
#   RUNNER program [arguments]
#
# Its files are in D:\. It reads the keys from KEYS.BIN (16-bit words as INT
# 16h function 05h takes them: scan code high, character low), writes the
# text screen to S000.BIN before the program starts, to S001.BIN, S002.BIN
# ... at each key read (INT 16h function 00h or 10h) before the next key of
# the script is put into the keyboard buffer (Esc once the script has run
# out), and to AFTER.BIN after the program has ended. Each picture is the
# display page shown, all its columns and rows (the 4000 bytes at B800:0000
# in the usual 80 x 25 colour mode on page 0).
# Keys in AHEAD.BIN (the same words), when it is there, are put into the
# keyboard buffer before the program starts, as keys typed ahead.
# RESULT.BIN holds 16-bit words: the program's exit code (INT 21h function
# 4Dh), the cursor position and shape before the start and after the end
# (INT 10h function 03h on the page shown), what INT 21h function 36h gives
# for drive C (AX, BX, CX, DX), the number of key reads, and the error code of
# a failed start (0 when it started).
#
# INT 21h is called from inside the INT 16h hook: safe here because the
# program reads keys through the BIOS, never while DOS is busy.

        .code16
        .text
        .globl _start
_start:
        movw $stack_top, %sp
        # Keep only this program's memory, so that the one it runs fits.
        movw $(stack_top - _start + 0x100 + 15) / 16, %bx
        movb $0x4A, %ah
        int $0x21

        call parse_tail
        call read_keys

        movw $0x3600, %ax
        movb $3, %dl
        int $0x21
        movw %ax, drive_ax
        movw %bx, drive_bx
        movw %cx, drive_cx
        movw %dx, drive_dx

        call read_cursor
        movw %dx, cursor_before
        movw %cx, shape_before

        movw $first_screen, %dx
        call save_screen
        call type_ahead

        # Hook INT 16h.
        movw $0x3516, %ax
        int $0x21
        movw %bx, old16
        movw %es, old16 + 2
        pushw %cs
        popw %es
        movw $0x2516, %ax
        movw $hook16, %dx
        int $0x21

        call run_program

        # Unhook.
        pushw %ds
        movw $0x2516, %ax
        ldsw old16, %dx
        int $0x21
        popw %ds

        call read_cursor
        movw %dx, cursor_after
        movw %cx, shape_after

        movw $after_screen, %dx
        call save_screen

        movw $result_name, %dx
        movw %cs, %bp
        movw $result, %di
        movw $result_end - result, %cx
        call write_file

        movw $0x4C00, %ax
        int $0x21

# Splits the command tail at PSP:80h into the program's name and the tail
# handed to it.
parse_tail:
        movw $0x81, %si
        xorb %ch, %ch
        movb 0x80, %cl
1:      jcxz 3f
        cmpb $0x20, (%si)
        jne 2f
        incw %si
        decw %cx
        jmp 1b
2:      movw $program_name, %di
4:      jcxz 3f
        movb (%si), %al
        cmpb $0x20, %al
        je 3f
        movb %al, (%di)
        incw %di
        incw %si
        decw %cx
        jmp 4b
3:      movb $0, (%di)
        movb %cl, child_tail
        movw $child_tail + 1, %di
        cld
        rep movsb
        movb $0x0D, (%di)
        ret

read_keys:
        movw $0x3D00, %ax
        movw $keys_name, %dx
        int $0x21
        jc 1f
        movw %ax, %bx
        movb $0x3F, %ah
        movw $key_script_end - key_script, %cx
        movw $key_script, %dx
        int $0x21
        jc 2f
        shrw $1, %ax
        movw %ax, key_count
2:      movb $0x3E, %ah
        int $0x21
1:      ret

type_ahead:
        movw $0x3D00, %ax
        movw $ahead_name, %dx
        int $0x21
        jc 3f
        movw %ax, %bx
        movb $0x3F, %ah
        movw $ahead_end - ahead_keys, %cx
        movw $ahead_keys, %dx
        int $0x21
        jc 2f
        shrw $1, %ax
        movw $ahead_keys, %si
1:      testw %ax, %ax
        jz 2f
        pushw %ax
        movw (%si), %cx
        movb $0x05, %ah
        int $0x16
        popw %ax
        addw $2, %si
        decw %ax
        jmp 1b
2:      movb $0x3E, %ah
        int $0x21
3:      ret

run_program:
        movw %cs, exec_tail + 2
        movw %cs, exec_fcb1 + 2
        movw %cs, exec_fcb2 + 2
        movw %sp, saved_sp
        movw %ss, saved_ss_value
        movw $0x4B00, %ax
        movw $program_name, %dx
        movw $exec_block, %bx
        int $0x21
        cli
        movw %cs:saved_ss_value, %ss
        movw %cs:saved_sp, %sp
        sti
        pushw %cs
        popw %ds
        pushw %cs
        popw %es
        jc 1f
        movb $0x4D, %ah
        int $0x21
        movw %ax, exit_code
        ret
1:      movw %ax, start_error
        ret

# The cursor of the page shown: position in DX, shape in CX.
read_cursor:
        pushw %es
        movw $0x0040, %ax
        movw %ax, %es
        movb %es:0x62, %bh
        popw %es
        movb $0x03, %ah
        int $0x10
        ret

# Writes the page shown to the file named at DS:DX, its address and size from
# the BIOS data area.
save_screen:
        pushw %es
        movw $0x0040, %ax
        movw %ax, %es
        movw %es:0x4E, %di
        movb %es:0x84, %cl
        incb %cl
        movb %es:0x4A, %al
        mulb %cl
        shlw $1, %ax
        movw %ax, %cx
        movw $0xB800, %bp
        cmpb $7, %es:0x49
        jne 1f
        movw $0xB000, %bp
1:      popw %es
        # fall through

# Creates the file named at DS:DX and writes CX bytes from BP:DI into it.
write_file:
        pushw %cx
        movb $0x3C, %ah
        xorw %cx, %cx
        int $0x21
        popw %cx
        jc 1f
        movw %ax, %bx
        pushw %ds
        movw %di, %dx
        movw %bp, %ds
        movb $0x40, %ah
        int $0x21
        popw %ds
        movb $0x3E, %ah
        int $0x21
1:      ret

hook16:
        cmpb $0x00, %ah
        je 1f
        cmpb $0x10, %ah
        je 1f
        ljmpw *%cs:old16
1:      pushw %ax
        pushw %bx
        pushw %cx
        pushw %dx
        pushw %si
        pushw %di
        pushw %bp
        pushw %ds
        pushw %es
        pushw %cs
        popw %ds
        pushw %cs
        popw %es

        incw read_count
        movw read_count, %ax
        movw $screen_name + 4, %di
        movb $100, %bl
        divb %bl
        addb $0x30, %al
        movb %al, (%di)
        movb %ah, %al
        xorb %ah, %ah
        movb $10, %bl
        divb %bl
        addw $0x3030, %ax
        movw %ax, 1(%di)
        movw $screen_name, %dx
        call save_screen

        movw $0x011B, %cx
        movw key_next, %si
        cmpw key_count, %si
        jae 2f
        shlw $1, %si
        movw key_script(%si), %cx
        incw key_next
2:      movb $0x05, %ah
        pushfw
        lcallw *old16

        popw %es
        popw %ds
        popw %bp
        popw %di
        popw %si
        popw %dx
        popw %cx
        popw %bx
        popw %ax
        ljmpw *%cs:old16

keys_name:      .asciz "D:\\KEYS.BIN"
ahead_name:     .asciz "D:\\AHEAD.BIN"
first_screen:   .asciz "D:\\S000.BIN"
screen_name:    .asciz "D:\\S000.BIN"
after_screen:   .asciz "D:\\AFTER.BIN"
result_name:    .asciz "D:\\RESULT.BIN"

        .balign 2
result:
exit_code:      .word 0
cursor_before:  .word 0
shape_before:   .word 0
cursor_after:   .word 0
shape_after:    .word 0
drive_ax:       .word 0
drive_bx:       .word 0
drive_cx:       .word 0
drive_dx:       .word 0
read_count:     .word 0
start_error:    .word 0
result_end:

old16:          .word 0, 0
saved_sp:       .word 0
saved_ss_value: .word 0
key_count:      .word 0
key_next:       .word 0

exec_block:     .word 0
exec_tail:      .word child_tail, 0
exec_fcb1:      .word 0x5C, 0
exec_fcb2:      .word 0x6C, 0

program_name:   .space 128
child_tail:     .space 130
key_script:     .space 512
key_script_end:
ahead_keys:     .space 32
ahead_end:
        .space 1024
stack_top:
